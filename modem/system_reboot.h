// Rebooting Windows after the modem driver was changed for GPRS. The reboot
// request itself goes through a seam: a test drives every path up to it and
// must never restart the machine or end the session it runs in.
#pragma once
#include <functional>

namespace tarvex::modem {
// Enables SeShutdownPrivilege in the process token and asks Windows to
// reboot. False when the token cannot be opened or adjusted or the request
// is refused.
bool RebootSystem();

// Replaces ExitWindowsEx (tests); the hook gets its flags and answers as
// ExitWindowsEx would. An empty hook restores the real call.
using ExitWindowsHook = std::function<bool(unsigned flags)>;
void SetExitWindowsHook(ExitWindowsHook hook);
}  // namespace tarvex::modem
