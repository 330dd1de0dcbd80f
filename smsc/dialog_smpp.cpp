// DIALOG_SMPP: one SMPP connection, tested with real binds before it is saved.
#include "smsc/dialog_smpp.h"

#include <windows.h>

#include "base/text.h"
#include "base/yesno.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_SMPP.h"
#include "smsc/dialog_smppadv.h"
#include "service/service_control.h"
#include "service/connection_name.h"
#include "smsc/pending.h"
#include "smsc/smpp_options.h"
#include "smsc/smpp_test.h"
#include "smsc/type_dialog.h"
#include "smsc/type_dialog_proc.h"
#include "smsc/type_dialogs.h"
#include "win/config.h"
#include "win/dialog_state.h"
#include "win/msgbox.h"

namespace tarvex::smsc {
namespace {
constexpr CommonIds kIds = {IDC_SMPP_ROUTENAME, IDC_SMPP_HOST,       IDC_SMPP_PORT,        IDC_SMPP_USER,
                            IDC_SMPP_PASSWORD,  IDC_SMPP_RECEIVE,    IDC_SMPP_LOCALUSER_LABEL,
                            IDC_SMPP_LOCALUSER, IDC_SMPP_MMS,        IDC_SMPP_MMSSETTINGS, IDC_SMPP_SENDER,
                            IDC_SMPP_OVERRIDE,  IDC_SMPP_ROUTING,    IDC_SMPP_ANYTRAFFIC,  IDC_SMPP_RECIPIENT,
                            IDC_SMPP_ROUTE_REMOVE, IDC_SMPP_ROUTES,  IDC_SMPP_ROUTE_ADD};
constexpr size_t kBindValueMax = 49;

struct SmppDialog {
  static bool LibraryBound() { return Libs().smpp.Bound(); }
  explicit SmppDialog(std::string* buffer) : common(buffer, kSmppPrefix, kIds) {}
  void Init(HWND dlg);
  void OnOk(HWND dlg);
  bool OnCommand(HWND dlg, WORD id, WORD code);
  TypeDialog common;
  std::string advanced;  // name + advanced pending items
};

void SmppDialog::Init(HWND dlg) {
  advanced = AdvancedPendingFrom(common.openedName(), common.pending());
  ShowWindow(GetDlgItem(dlg, IDC_SMPP_SSL), App().sslAvailable ? SW_SHOW : SW_HIDE);
  const InitialValues& v = common.values();
  bool v33 = EqualsNoCase(v.Get("SMPPVersion"), "v3.3");
  CheckRadioButton(dlg, IDC_SMPP_V33, IDC_SMPP_V34, v33 ? IDC_SMPP_V33 : IDC_SMPP_V34);
  if (App().sslAvailable) SetChecked(dlg, IDC_SMPP_SSL, IsYes(v.Get("UseSSL")));
  SetControlText(dlg, IDC_SMPP_ADDRESSRANGE, v.Get("AddressRange"));
  SetControlText(dlg, IDC_SMPP_SYSTEMTYPE, v.Get("SystemType"));
}

void OnAdvanced(HWND dlg, SmppDialog& d) {
  std::string text = d.advanced;
  if (text.empty()) text = d.common.openedName();
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SMPPADV", dlg, SmppAdvancedDialogProc, (LPARAM)&text);
  if (r != 0 && r != -1 && !text.empty()) d.advanced = text;
}

void SmppDialog::OnOk(HWND dlg) {
  SmppDialog& d = *this;
  TypeDialog& c = d.common;
  if (!c.CheckName(dlg)) return;
  CommonFields f = c.ReadCommon(dlg);
  std::string addressRange = ControlText(dlg, IDC_SMPP_ADDRESSRANGE, kFieldMax);
  std::string systemType = ControlText(dlg, IDC_SMPP_SYSTEMTYPE, kFieldMax);
  bool v33 = IsChecked(dlg, IDC_SMPP_V33);
  bool ssl = App().sslAvailable && IsChecked(dlg, IDC_SMPP_SSL);

  InitialValues adv(std::string(AdvancedItems(d.advanced)), ReadConnectionSection(c.openedName()));
  bool transceiver = IsYes(adv.Get("ReceiveSingleConnection"));
  if (c.AskToTest(dlg)) {
    SmppTestSettings s;
    s.host = c.host();
    s.port = c.port();
    s.version = v33 ? 0x33 : 0x34;
    s.user = f.userName;
    s.password = f.password;
    s.systemType = systemType;
    s.addressRange = addressRange;
    s.bindTon = Truncate(adv.Get("BindTON"), kBindValueMax);
    s.bindNpi = Truncate(adv.Get("BindNPI"), kBindValueMax);
    s.ssl = ssl;
    s.plan = PlanSmppTest(f.receive, transceiver, adv.Get("TransmitterCount"));
    s.senderPorts = ParsePortPair(adv.Get("SenderPort"));
    s.receiverPorts = ParsePortPair(adv.Get("ReceiverPort"));
    switch (RunSmppTest(dlg, s)) {
      case SmppTestOutcome::Passed:
        AppMessageBox(dlg, "SMPP Connection OK", MB_OK | MB_ICONINFORMATION);
        break;
      case SmppTestOutcome::SaveAnyway:
        break;
      case SmppTestOutcome::FocusHost:
        FocusControl(dlg, IDC_SMPP_HOST);
        return;
      case SmppTestOutcome::FocusAdvanced:
        FocusControl(dlg, IDC_SMPP_ADVANCED);
        return;
    }
  }

  ResultBuilder r = c.StartResult();
  r.Add("RouteName", RouteNameValue(f.routeName, c.newName()), true);
  r.Add("SMPPVersion", v33 ? "v3.3" : "v3.4");
  r.Add("UserName", f.userName);
  r.Add("Password", f.password);
  r.Add("AddressRange", addressRange);
  r.Add("SystemType", systemType);
  r.Add("SenderAddress", f.senderAddress);
  r.Add("SenderAddressOverride", OverrideValue(f));
  r.Add("Receive", YesNo(f.receive));
  r.Add("RouteLocal", RouteLocalValue(f));
  r.Add("ReceiveMMS", ReceiveMmsValue(f));
  r.Add("UseSSL", YesNo(ssl));
  r.Add("RoutePrefOnly", RoutePrefOnlyValue(f));
  r.AddRoutes(c.routes());
  r.Append(AdvancedItems(d.advanced));
  c.Finish(dlg, r);
}

bool SmppDialog::OnCommand(HWND dlg, WORD id, WORD) {
  switch (id) {
    case IDC_SMPP_ADVANCED:
      OnAdvanced(dlg, *this);
      return true;
    case IDC_SMPP_MMSSETTINGS:
      // the MMS settings of a saved connection belong to the modem subsystem's dialog
      return true;
  }
  return false;
}
}  // namespace

INT_PTR CALLBACK SmppDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  return TypeDialogProc<SmppDialog>(dlg, msg, wParam, lParam);
}
}  // namespace tarvex::smsc
