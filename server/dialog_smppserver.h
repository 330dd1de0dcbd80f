// The SMPP server options dialog (DIALOG_SMPPSERVER), opened from the Web
// page; it writes PELDOR.INI itself when OK is pressed.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK SmppServerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Opens it modally over `owner`.
void OpenSmppServerOptions(HWND owner);
}  // namespace tarvex
