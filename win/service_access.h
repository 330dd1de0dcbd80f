// The calls of service control whose answer depends on the user's rights and
// on the Windows version, behind one narrow seam: Wine grants every process
// full access, so tests install a ServiceAccess that refuses it and records
// the elevated launch instead of performing it.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
class ServiceAccess {
 public:
  virtual ~ServiceAccess() = default;
  virtual SC_HANDLE OpenManagerHandle(DWORD access);
  virtual SC_HANDLE OpenServiceHandle(SC_HANDLE manager, const char* name, DWORD access);
  virtual DWORD WindowsVersion();  // as GetVersion() reports it
  // Starts `exe` through the shell with the verb "runas"; the process handle
  // or nullptr.
  virtual HANDLE LaunchElevated(const std::string& exe, const std::string& parameters);
};

ServiceAccess& GetServiceAccess();
// Installs a seam (tests); nullptr restores the real one.
void SetServiceAccess(ServiceAccess* access);
}  // namespace tarvex
