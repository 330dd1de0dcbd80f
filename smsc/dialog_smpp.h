// The SMPP connection dialog (DIALOG_SMPP), opened through type_dialogs.h.
#pragma once
#include <windows.h>

namespace tarvex::smsc {
INT_PTR CALLBACK SmppDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex::smsc
