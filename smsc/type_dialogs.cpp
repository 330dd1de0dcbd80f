// Which dialog edits which connection. Kinds without a dialog here (the
// modem kinds belong to the modem subsystem) open nothing and the page
// keeps its entry as it was.
#include "smsc/type_dialogs.h"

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
    case NewConnection::Http:
      return Open(page, "DIALOG_HTTP", HttpDialogProc, buffer);
    case NewConnection::Ucp:
      return Open(page, "DIALOG_UCP", UcpDialogProc, buffer);
    case NewConnection::Cimd:
      return Open(page, "DIALOG_CIMD", CimdDialogProc, buffer);
    default:
      return 0;
  }
}

INT_PTR OpenConnectionDialog(HWND page, Kind kind, std::string* buffer) {
  switch (kind) {
    case Kind::Smpp:
      return Open(page, "DIALOG_SMPP", SmppDialogProc, buffer);
    case Kind::Http:
      return Open(page, "DIALOG_HTTP", HttpDialogProc, buffer);
    case Kind::Ucp:
      return Open(page, "DIALOG_UCP", UcpDialogProc, buffer);
    case Kind::Cimd:
      return Open(page, "DIALOG_CIMD", CimdDialogProc, buffer);
    default:
      return 0;
  }
}
}  // namespace tarvex::smsc
