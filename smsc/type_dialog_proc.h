// The one dialog procedure of the connection type dialogs. A dialog is a
// class D with:
//   static bool LibraryBound();      // false: end at once with -1
//   explicit D(std::string* buffer); // the page's buffer
//   TypeDialog common;               // the shared part (routing, receive, name ...)
//   void Init(HWND);                 // after common.Init has run
//   void OnOk(HWND);
//   bool OnCommand(HWND, WORD id, WORD code);  // its own controls
// The state lives in DWLP_USER from WM_INITDIALOG to WM_NCDESTROY.
#pragma once
#include <windows.h>

#include <string>

#include "smsc/type_dialog.h"

namespace tarvex::smsc {
template <class D>
INT_PTR CALLBACK TypeDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  D* d = reinterpret_cast<D*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      if (!D::LibraryBound()) {
        EndDialog(dlg, -1);
        return TRUE;
      }
      d = new D(reinterpret_cast<std::string*>(lParam));
      SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)d);
      d->common.Init(dlg);
      d->Init(dlg);
      FocusControl(dlg, d->common.ids().routeName);
      if (d->common.test()) d->OnOk(dlg);
      return FALSE;
    }
    case WM_NCDESTROY:
      delete d;
      SetWindowLongPtrA(dlg, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND: {
      if (!d) return FALSE;
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if (d->common.OnCommand(dlg, id, code)) return TRUE;
      switch (id) {
        case IDOK:
          d->OnOk(dlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
      }
      return d->OnCommand(dlg, id, code) ? TRUE : FALSE;
    }
  }
  return FALSE;
}
}  // namespace tarvex::smsc
