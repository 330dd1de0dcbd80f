// The SMPP connection's advanced options (DIALOG_SMPPADV), opened from the
// SMPP dialog.
#pragma once
#include <windows.h>

namespace tarvex::smsc {
INT_PTR CALLBACK SmppAdvancedDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex::smsc
