// WAITDLG ("Test in Progress"): shown modeless while a connection test
// blocks the GUI thread, so the user sees why nothing answers.
#pragma once
#include <windows.h>

namespace tarvex::modem {
// Creates the dialog over `owner` and brings it to the foreground.
HWND ShowWaitDialog(HWND owner);
// Asks it to close; it destroys itself. A null window is ignored.
void CloseWaitDialog(HWND wait);
}  // namespace tarvex::modem
