// Which dialog edits which connection. A kind whose dialog is not part of the
// program opens nothing and the page keeps its entry as it was.
#include "smsc/type_dialogs.h"

namespace tarvex::smsc {
namespace {
ModemTestFn g_modemTest = nullptr;
DLGPROC g_addModem = nullptr;
DLGPROC g_routing = nullptr;

INT_PTR Open(HWND page, const char* name, DLGPROC proc, std::string* buffer) {
  if (!proc) return 0;
  return DialogBoxParamA(GetModuleHandleA(nullptr), name, page, proc, (LPARAM)buffer);
}
}  // namespace

void SetModemTest(ModemTestFn fn) { g_modemTest = fn; }
ModemTestFn GetModemTest() { return g_modemTest; }
void SetModemDialogs(DLGPROC addModem, DLGPROC routing) {
  g_addModem = addModem;
  g_routing = routing;
}

INT_PTR OpenNewConnectionDialog(HWND page, NewConnection kind, std::string* buffer) {
  switch (kind) {
    case NewConnection::Smpp:
      return Open(page, "DIALOG_SMPP", SmppDialogProc, buffer);
    case NewConnection::Modem:
      return Open(page, "DIALOG_ADDMODEM", g_addModem, buffer);
    default:
      return 0;
  }
}

INT_PTR OpenConnectionDialog(HWND page, Kind kind, std::string* buffer) {
  switch (kind) {
    case Kind::Smpp:
      return Open(page, "DIALOG_SMPP", SmppDialogProc, buffer);
    case Kind::Modem:
    case Kind::IpModem:
      return Open(page, "DIALOG_ROUTING", g_routing, buffer);
    default:
      return 0;
  }
}
}  // namespace tarvex::smsc
