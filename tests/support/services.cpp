#include "tests/support/services.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace tarvex::test {
namespace {
struct Handles {
  SC_HANDLE manager = nullptr;
  SC_HANDLE service = nullptr;
  Handles(const char* name, DWORD access) {
    manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager) service = OpenServiceA(manager, name, access);
  }
  ~Handles() {
    if (service) CloseServiceHandle(service);
    if (manager) CloseServiceHandle(manager);
  }
};
}  // namespace

ServiceConfig QueryConfig(const char* name) {
  ServiceConfig c;
  Handles h(name, SERVICE_QUERY_CONFIG);
  if (!h.service) return c;
  DWORD needed = 0;
  QueryServiceConfigA(h.service, nullptr, 0, &needed);
  std::vector<char> buf(needed + 16);
  auto* q = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buf.data());
  if (!QueryServiceConfigA(h.service, q, (DWORD)buf.size(), &needed)) return c;
  c.exists = true;
  c.binaryPath = q->lpBinaryPathName ? q->lpBinaryPathName : "";
  c.displayName = q->lpDisplayName ? q->lpDisplayName : "";
  c.serviceType = q->dwServiceType;
  c.startType = q->dwStartType;
  return c;
}

DWORD ServiceState(const char* name) {
  Handles h(name, SERVICE_QUERY_STATUS);
  SERVICE_STATUS s = {};
  if (!h.service || !QueryServiceStatus(h.service, &s)) return 0;
  return s.dwCurrentState;
}

bool WaitForState(const char* name, DWORD state, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (ServiceState(name) != state) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
  return true;
}

bool WaitUntilGone(const char* name, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    {
      Handles h(name, SERVICE_QUERY_STATUS);
      if (!h.service) return true;
    }
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
}

bool Register(const char* name, const std::string& exe, DWORD startType) {
  SC_HANDLE m = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!m) return false;
  SC_HANDLE s = CreateServiceA(m, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, startType,
                               SERVICE_ERROR_NORMAL, exe.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (s) CloseServiceHandle(s);
  CloseServiceHandle(m);
  return s != nullptr;
}

bool StartNow(const char* name) {
  Handles h(name, SERVICE_ALL_ACCESS);
  return h.service && StartServiceA(h.service, 0, nullptr);
}

bool Control(const char* name, DWORD control) {
  Handles h(name, SERVICE_ALL_ACCESS);
  SERVICE_STATUS s = {};
  return h.service && ControlService(h.service, control, &s);
}

void RemoveRegistration(const char* name) {
  {
    Handles h(name, SERVICE_ALL_ACCESS);
    if (!h.service) return;
    SERVICE_STATUS s = {};
    ControlService(h.service, SERVICE_CONTROL_STOP, &s);
  }
  WaitForState(name, SERVICE_STOPPED, 10000);  // deleted either way
  {
    Handles h(name, SERVICE_ALL_ACCESS);
    if (h.service) DeleteService(h.service);
  }
  WaitUntilGone(name);
}

bool StandinCommand(const std::string& exeBase, const std::string& lines, DWORD timeoutMs) {
  std::string staging = exeBase + ".CMD.NEW";
  std::string target = exeBase + ".CMD";
  {
    std::ofstream out(staging, std::ios::binary);
    out << lines << "\n";
  }
  if (!MoveFileExA(staging.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  DWORD start = GetTickCount();
  while (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WaitForText(const std::string& path, const std::string& needle, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (ReadText(path).find(needle) == std::string::npos) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}
}  // namespace tarvex::test
