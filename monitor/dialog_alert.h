// DIALOG_ALERT, "E-Mail System Alerts": the alert settings of section
// PELDOR and "Send Test E-Mail Message".
#pragma once
#include <windows.h>

namespace tarvex {
// Modal; OK saves the settings.
void OpenAlertDialog(HWND owner);
INT_PTR CALLBACK AlertDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
