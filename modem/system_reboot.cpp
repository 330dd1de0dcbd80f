#include "modem/system_reboot.h"

#include <windows.h>

namespace tarvex::modem {
namespace {
ExitWindowsHook& Hook() {
  static ExitWindowsHook hook;
  return hook;
}

bool EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES p = {};
  p.PrivilegeCount = 1;
  p.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool ok = LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &p.Privileges[0].Luid) != FALSE;
  if (ok) {
    // AdjustTokenPrivileges succeeds even when it could not assign the
    // privilege; only the error code afterwards tells.
    SetLastError(ERROR_SUCCESS);
    ok = AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr) != FALSE && GetLastError() == ERROR_SUCCESS;
  }
  CloseHandle(token);
  return ok;
}
}  // namespace

void SetExitWindowsHook(ExitWindowsHook hook) { Hook() = std::move(hook); }

bool RebootSystem() {
  if (!EnableShutdownPrivilege()) return false;
  if (Hook()) return Hook()(EWX_REBOOT);
  return ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
}
}  // namespace tarvex::modem
