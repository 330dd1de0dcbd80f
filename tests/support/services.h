// Service-manager chores of the tests: registering, inspecting and removing
// services directly, and steering the stand-in services (tools/standins).
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::test {
struct ServiceConfig {
  bool exists = false;
  std::string binaryPath;
  std::string displayName;
  DWORD serviceType = 0;
  DWORD startType = 0;
};
ServiceConfig QueryConfig(const char* name);
// Current state, 0 when the service is not registered.
DWORD ServiceState(const char* name);
// Waits (bounded, real time) until the state is reached; false at the limit.
bool WaitForState(const char* name, DWORD state, DWORD timeoutMs = 20000);
bool WaitUntilGone(const char* name, DWORD timeoutMs = 20000);
// Registers an own-process service directly; true when created.
bool Register(const char* name, const std::string& exe, DWORD startType = SERVICE_DEMAND_START);
bool StartNow(const char* name);
bool Control(const char* name, DWORD control);
// Stops (bounded) and deletes the registration; waits until it is gone.
void RemoveRegistration(const char* name);

// Hands lines to a running stand-in through its command file beside
// `exeBase` + ".CMD" (e.g. dir + "PELDORNT") and waits until it took them.
bool StandinCommand(const std::string& exeBase, const std::string& lines, DWORD timeoutMs = 10000);
std::string ReadText(const std::string& path);
// Waits until the file holds `needle`; false at the limit.
bool WaitForText(const std::string& path, const std::string& needle, DWORD timeoutMs = 20000);
}  // namespace tarvex::test
