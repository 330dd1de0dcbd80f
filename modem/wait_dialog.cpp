// WAITDLG: a modeless dialog that goes away when asked to close.
#include "modem/wait_dialog.h"

namespace tarvex::modem {
namespace {
INT_PTR CALLBACK WaitDialogProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dlg);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

HWND ShowWaitDialog(HWND owner) {
  HWND wait = CreateDialogParamA(GetModuleHandleA(nullptr), "WAITDLG", owner, WaitDialogProc, 0);
  if (!wait) return nullptr;
  ShowWindow(wait, SW_SHOW);
  SetForegroundWindow(wait);
  UpdateWindow(wait);
  return wait;
}

void CloseWaitDialog(HWND wait) {
  if (wait && IsWindow(wait)) SendMessageA(wait, WM_CLOSE, 0, 0);
}
}  // namespace tarvex::modem
