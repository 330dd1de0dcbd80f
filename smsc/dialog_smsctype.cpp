// DIALOG_SMSCTYPE: the kind of a new connection.
#include <windows.h>

#include "contracts/bindings.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "smsc/type_dialogs.h"

namespace tarvex::smsc {
namespace {
INT_PTR CALLBACK TypeProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      CheckRadioButton(dlg, IDC_SMSCTYPE_UCP, IDC_SMSCTYPE_CIMD, IDC_SMSCTYPE_MODEM);
      if (!Libs().ucp.Bound()) ShowWindow(GetDlgItem(dlg, IDC_SMSCTYPE_UCP), SW_HIDE);
      if (!Libs().cimd.Bound()) ShowWindow(GetDlgItem(dlg, IDC_SMSCTYPE_CIMD), SW_HIDE);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        NewConnection kind = NewConnection::Modem;
        if (IsDlgButtonChecked(dlg, IDC_SMSCTYPE_MODEM) == BST_CHECKED)
          kind = NewConnection::Modem;
        else if (IsDlgButtonChecked(dlg, IDC_SMSCTYPE_SMPP) == BST_CHECKED)
          kind = NewConnection::Smpp;
        else if (IsDlgButtonChecked(dlg, IDC_SMSCTYPE_HTTP) == BST_CHECKED)
          kind = NewConnection::Http;
        else if (IsDlgButtonChecked(dlg, IDC_SMSCTYPE_UCP) == BST_CHECKED)
          kind = NewConnection::Ucp;
        else if (IsDlgButtonChecked(dlg, IDC_SMSCTYPE_CIMD) == BST_CHECKED)
          kind = NewConnection::Cimd;
        EndDialog(dlg, (INT_PTR)kind);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, (INT_PTR)NewConnection::Cancel);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
}  // namespace

NewConnection ChooseConnectionType(HWND page) {
  if (!Libs().smpp.Bound()) return NewConnection::Modem;
  return (NewConnection)DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SMSCTYPE", page, TypeProc, 0);
}
}  // namespace tarvex::smsc
