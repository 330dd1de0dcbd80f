// DIALOG_CIMD: one CIMD2 connection, tested with a real login through
// CIMDLINK.DLL before it is saved.
#include <winsock2.h>
#include <windows.h>

#include "contracts/bindings.h"
#include "base/yesno.h"
#include "dialogs/DIALOG_CIMD.h"
#include "service/connection_name.h"
#include "smsc/login_fields.h"
#include "smsc/login_test.h"
#include "smsc/type_dialog.h"
#include "smsc/type_dialog_proc.h"
#include "smsc/type_dialogs.h"

namespace tarvex::smsc {
namespace {
constexpr CommonIds kIds = {IDC_CIMD_ROUTENAME,   IDC_CIMD_HOST,     IDC_CIMD_PORT,        IDC_CIMD_USER,
                            IDC_CIMD_PASSWORD,    IDC_CIMD_RECEIVE,  IDC_CIMD_LOCALUSER_LABEL,
                            IDC_CIMD_LOCALUSER,   IDC_CIMD_MMS,      IDC_CIMD_MMSSETTINGS, IDC_CIMD_SENDER,
                            IDC_CIMD_OVERRIDE,    IDC_CIMD_ROUTING,  IDC_CIMD_ANYTRAFFIC,  IDC_CIMD_RECIPIENT,
                            IDC_CIMD_ROUTE_REMOVE, IDC_CIMD_ROUTES,  IDC_CIMD_ROUTE_ADD};

LoginLibrary CimdLibrary() {
  CimdLink& l = Libs().cimd;
  return {"CIMD",
          [&l](SOCKET s, const char* host, unsigned port) { return l.Connect("", (UINT_PTR)s, host, port); },
          [&l](SOCKET s, const char* user, const char* password) { return l.Bind("", (UINT_PTR)s, user, password); },
          [&l](int code) { return l.ErrorText(code); }};
}

struct CimdDialog {
  static bool LibraryBound() { return Libs().cimd.Bound(); }
  explicit CimdDialog(std::string* buffer) : common(buffer, kCimdPrefix, kIds) {}

  void Init(HWND dlg) {
    const InitialValues& v = common.values();
    SetControlText(dlg, IDC_CIMD_KEEPALIVE, v.Get("KeepAlive"));
    SetControlText(dlg, IDC_CIMD_SENDERPREFIX, v.Get("SenderPrefix"));
  }

  void OnOk(HWND dlg) {
    if (!common.CheckName(dlg)) return;
    CommonFields f = common.ReadCommon(dlg);
    std::string prefix = ControlText(dlg, IDC_CIMD_SENDERPREFIX, kFieldMax);
    std::string keepAlive = KeepAliveValue(ControlText(dlg, IDC_CIMD_KEEPALIVE, 64));
    if (common.AskToTest(dlg)) {
      LoginTestSettings s{common.host(), common.port(), 0, f.userName, f.password};
      switch (RunLoginTest(dlg, CimdLibrary(), s)) {
        case LoginTestOutcome::Passed:
        case LoginTestOutcome::SaveAnyway:
          break;
        case LoginTestOutcome::FocusHost:
        case LoginTestOutcome::FocusPort:
          FocusControl(dlg, IDC_CIMD_HOST);
          return;
      }
    }
    ResultBuilder r = common.StartResult();
    r.Add("RouteName", RouteNameValue(f.routeName, common.newName()), true);
    r.Add("UserName", f.userName);
    r.Add("Password", f.password);
    r.Add("Receive", YesNo(f.receive));
    r.Add("RouteLocal", RouteLocalValue(f));
    r.Add("ReceiveMMS", ReceiveMmsValue(f));
    r.Add("KeepAlive", keepAlive);
    r.Add("SenderPrefix", prefix);
    r.Add("SenderAddress", f.senderAddress);
    r.Add("SenderAddressOverride", OverrideValue(f));
    r.Add("RoutePrefOnly", RoutePrefOnlyValue(f));
    r.AddRoutes(common.routes());
    common.Finish(dlg, r);
  }

  bool OnCommand(HWND, WORD id, WORD) {
    // the MMS settings of a saved connection belong to the modem subsystem's dialog
    return id == IDC_CIMD_MMSSETTINGS;
  }

  TypeDialog common;
};
}  // namespace

INT_PTR CALLBACK CimdDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  return TypeDialogProc<CimdDialog>(dlg, msg, wParam, lParam);
}
}  // namespace tarvex::smsc
