// DIALOG_EVENT, the event log viewer: the gateway's entries of the Windows
// Application event log, newest first, refreshed every 5 seconds, and the
// "Clear Event Log" button.
#pragma once
#include <windows.h>

namespace tarvex {
// Modal; returns when the operator closes it.
void OpenEventLogDialog(HWND owner);
INT_PTR CALLBACK EventLogDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
