// Which dialog edits which connection. A kind without a dialog here opens
// nothing, and the page keeps its entry as it was.
#include "smsc/type_dialogs.h"

#include "smsc/dialog_smpp.h"

namespace tarvex::smsc {
namespace {
ModemTestFn g_modemTest = nullptr;

INT_PTR Open(HWND page, const char* name, DLGPROC proc, std::string* buffer) {
  return DialogBoxParamA(GetModuleHandleA(nullptr), name, page, proc, (LPARAM)buffer);
}
}  // namespace

void SetModemTest(ModemTestFn fn) { g_modemTest = fn; }
ModemTestFn GetModemTest() { return g_modemTest; }

INT_PTR OpenNewConnectionDialog(HWND page, NewConnection kind, std::string* buffer) {
  switch (kind) {
    case NewConnection::Smpp:
      return Open(page, "DIALOG_SMPP", SmppDialogProc, buffer);
    default:
      return 0;
  }
}

INT_PTR OpenConnectionDialog(HWND page, Kind kind, std::string* buffer) {
  switch (kind) {
    case Kind::Smpp:
      return Open(page, "DIALOG_SMPP", SmppDialogProc, buffer);
    default:
      return 0;
  }
}
}  // namespace tarvex::smsc
