// DIALOG_UCP: one UCP/EMI connection, tested with a real login through
// UCPLINK.DLL before it is saved.
#include <winsock2.h>
#include <windows.h>

#include "contracts/bindings.h"
#include "win/msgbox.h"
#include "base/yesno.h"
#include "dialogs/DIALOG_UCP.h"
#include "service/connection_name.h"
#include "smsc/login_fields.h"
#include "smsc/login_test.h"
#include "smsc/type_dialog.h"
#include "smsc/type_dialog_proc.h"
#include "smsc/type_dialogs.h"

namespace tarvex::smsc {
namespace {
constexpr CommonIds kIds = {IDC_UCP_ROUTENAME,  IDC_UCP_HOST,      IDC_UCP_PORT,         IDC_UCP_USER,
                            IDC_UCP_PASSWORD,   IDC_UCP_RECEIVE,   IDC_UCP_LOCALUSER_LABEL,
                            IDC_UCP_LOCALUSER,  IDC_UCP_MMS,       IDC_UCP_MMSSETTINGS,  IDC_UCP_SENDER,
                            IDC_UCP_OVERRIDE,   IDC_UCP_ROUTING,   IDC_UCP_ANYTRAFFIC,   IDC_UCP_RECIPIENT,
                            IDC_UCP_ROUTE_REMOVE, IDC_UCP_ROUTES,  IDC_UCP_ROUTE_ADD,    IDC_UCP_RECEIVEPORT_LABEL,
                            IDC_UCP_RECEIVEPORT};

LoginLibrary UcpLibrary() {
  UcpLink& l = Libs().ucp;
  return {"UCP",
          [&l](SOCKET s, const char* host, unsigned port) { return l.Connect((UINT_PTR)s, 0, host, port); },
          [&l](SOCKET s, const char* user, const char* password) { return l.Bind((UINT_PTR)s, 0, user, password); },
          [&l](int code) { return l.ErrorText(code); }};
}

struct UcpDialog {
  static bool LibraryBound() { return Libs().ucp.Bound(); }
  explicit UcpDialog(std::string* buffer) : common(buffer, kUcpPrefix, kIds) {}

  void Init(HWND dlg) {
    const InitialValues& v = common.values();
    SetControlText(dlg, IDC_UCP_LOCALPORT, v.Get("LocalPort"));
    SetControlText(dlg, IDC_UCP_RECEIVEPORT, v.Get("ReceivePort"));
    SetControlText(dlg, IDC_UCP_KEEPALIVE, v.Get("KeepAlive"));
  }

  void OnOk(HWND dlg) {
    if (!common.CheckName(dlg)) return;
    CommonFields f = common.ReadCommon(dlg);
    UcpPorts ports;
    switch (CheckUcpPorts(f.receive, ControlText(dlg, IDC_UCP_RECEIVEPORT, 64), ControlText(dlg, IDC_UCP_LOCALPORT, 64),
                          &ports)) {
      case UcpPortField::ReceivePort:
        AppMessageBox(dlg, "Invalid Port Number", MB_OK | MB_ICONERROR);
        FocusControl(dlg, IDC_UCP_RECEIVEPORT);
        return;
      case UcpPortField::LocalPort:
        AppMessageBox(dlg, "Invalid Port Number", MB_OK | MB_ICONERROR);
        FocusControl(dlg, IDC_UCP_LOCALPORT);
        return;
      case UcpPortField::None:
        break;
    }
    std::string keepAlive = KeepAliveValue(ControlText(dlg, IDC_UCP_KEEPALIVE, 64));
    if (common.AskToTest(dlg)) {
      LoginTestSettings s{common.host(), common.port(), ports.local, f.userName, f.password};
      switch (RunLoginTest(dlg, UcpLibrary(), s)) {
        case LoginTestOutcome::Passed:
        case LoginTestOutcome::SaveAnyway:
          break;
        case LoginTestOutcome::FocusHost:
          FocusControl(dlg, IDC_UCP_HOST);
          return;
        case LoginTestOutcome::FocusPort:
          FocusControl(dlg, IDC_UCP_PORT);
          return;
      }
    }
    ResultBuilder r = common.StartResult();
    r.Add("RouteName", RouteNameValue(f.routeName, common.newName()), true);
    r.Add("UserName", f.userName);
    r.Add("Password", f.password);
    r.Add("Receive", YesNo(f.receive));
    r.Add("ReceiveMMS", ReceiveMmsValue(f));
    r.Add("LocalPort", PortValue(ports.local));
    r.Add("ReceivePort", PortValue(ports.receive));
    r.Add("RouteLocal", RouteLocalValue(f));
    r.Add("KeepAlive", keepAlive);
    r.Add("SenderAddress", f.senderAddress);
    r.Add("SenderAddressOverride", OverrideValue(f));
    r.Add("RoutePrefOnly", RoutePrefOnlyValue(f));
    r.AddRoutes(common.routes());
    common.Finish(dlg, r);
  }

  bool OnCommand(HWND, WORD id, WORD) {
    // the MMS settings of a saved connection belong to the modem subsystem's dialog
    return id == IDC_UCP_MMSSETTINGS;
  }

  TypeDialog common;
};
}  // namespace

INT_PTR CALLBACK UcpDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  return TypeDialogProc<UcpDialog>(dlg, msg, wParam, lParam);
}
}  // namespace tarvex::smsc
