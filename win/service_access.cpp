#include "win/service_access.h"

#include <shellapi.h>

#include <atomic>

namespace tarvex {
SC_HANDLE ServiceAccess::OpenManagerHandle(DWORD access) { return ::OpenSCManagerA(nullptr, nullptr, access); }

SC_HANDLE ServiceAccess::OpenServiceHandle(SC_HANDLE manager, const char* name, DWORD access) {
  return ::OpenServiceA(manager, name, access);
}

DWORD ServiceAccess::WindowsVersion() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return GetVersion();
#pragma GCC diagnostic pop
}

HANDLE ServiceAccess::LaunchElevated(const std::string& exe, const std::string& parameters) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "runas";
  info.lpFile = exe.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&info)) return nullptr;
  return info.hProcess;
}

namespace {
ServiceAccess g_real;
std::atomic<ServiceAccess*> g_access{&g_real};
}  // namespace

ServiceAccess& GetServiceAccess() { return *g_access.load(); }
void SetServiceAccess(ServiceAccess* access) { g_access.store(access ? access : &g_real); }
}  // namespace tarvex
