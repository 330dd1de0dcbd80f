// The modem test as the Add-modem dialog and the SMSC page run it: open,
// test, close, one message box with the outcome.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::modem {
// True when "Modem successfully tested!" was shown.
bool TestModem(HWND owner, const std::string& deviceName, const std::string& pin);
}  // namespace tarvex::modem
