// DIALOG_ROUTING ("Modem Connection"): the settings of one GSM modem or IP
// modem of the SMSC list. Writes nothing; hands the changed keys back.
#include <windows.h>

#include <string>
#include <vector>

#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "dialogs/DIALOG_ROUTING.h"
#include "modem/modem_dialogs.h"
#include "modem/modem_settings.h"
#include "smsc/pending.h"
#include "smsc/type_dialog.h"

namespace tarvex::modem {
namespace {
using smsc::ControlText;
using smsc::EnableControl;
using smsc::IsChecked;
using smsc::SetChecked;
using smsc::SetControlText;

MmsSettingsOpener g_mmsOpener = nullptr;

constexpr const char* kStorageLines[] = {"Default", "Device Memory", "SIM Card", "Direct to Modem",
                                         "Direct to Modem - Phase 2+"};

struct RoutingDialog {
  std::string* buffer;
  std::string name;
  std::vector<std::string> routes;
};

RoutingDialog* State(HWND dlg) { return reinterpret_cast<RoutingDialog*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void UpdateEnabling(HWND dlg) {
  bool receive = IsChecked(dlg, IDC_ROUTING_RECEIVE);
  for (int id : {IDC_ROUTING_STORAGE_LABEL, IDC_ROUTING_STORAGE, IDC_ROUTING_MMS, IDC_ROUTING_LOCALUSER_LABEL,
                 IDC_ROUTING_LOCALUSER})
    EnableControl(dlg, id, receive);
  EnableControl(dlg, IDC_ROUTING_MMSSETTINGS, g_mmsOpener && receive && IsChecked(dlg, IDC_ROUTING_MMS));
}

std::string ComboLine(HWND combo, LRESULT index) {
  LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0);
  if (len == CB_ERR) return {};
  std::string s((size_t)len + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)s.data());
  s.resize((size_t)len);
  return s;
}

smsc::SectionValues GlobalDefaults() {
  smsc::KeyValues pairs;
  for (const char* key : {"ReceiveSMS", "ReceiveMMS", "RebootOnModemError"}) {
    std::string v = IniRead(App().iniPath, "PELDOR", key, "");
    if (!v.empty()) pairs.emplace_back(key, v);
  }
  return smsc::SectionValues(pairs);
}

void Init(HWND dlg, RoutingDialog& d) {
  HWND storage = GetDlgItem(dlg, IDC_ROUTING_STORAGE);
  for (const char* line : kStorageLines) SendMessageA(storage, CB_ADDSTRING, 0, (LPARAM)line);
  HWND users = GetDlgItem(dlg, IDC_ROUTING_LOCALUSER);
  std::vector<std::string> names;
  if (smsc::LocalUserNames(&names)) {
    SendMessageA(users, CB_ADDSTRING, 0, (LPARAM) "(disabled)");
    for (const std::string& n : names) SendMessageA(users, CB_ADDSTRING, 0, (LPARAM)n.c_str());
  }

  std::string pending;
  smsc::SplitTail(*d.buffer, &d.name, &pending);
  *d.buffer = d.name;
  if (d.name.empty()) {
    CheckRadioButton(dlg, IDC_ROUTING_ACCESS_DEFAULT, IDC_ROUTING_ACCESS_GPRS, IDC_ROUTING_ACCESS_DEFAULT);
    UpdateEnabling(dlg);
    return;
  }
  smsc::InitialValues values(pending, smsc::ReadConnectionSection(d.name));
  ModemFields f = InitialModemFields(d.name, values, GlobalDefaults());
  SetControlText(dlg, IDC_ROUTING_ROUTENAME, f.routeName);
  SetControlText(dlg, IDC_ROUTING_PHONE, f.phoneNumber);
  SetControlText(dlg, IDC_ROUTING_PIN, f.pin);
  SendMessageA(storage, CB_SETCURSEL, (WPARAM)f.storage, 0);
  SetChecked(dlg, IDC_ROUTING_RECEIVE, f.receiveSms);
  CheckRadioButton(dlg, IDC_ROUTING_ACCESS_DEFAULT, IDC_ROUTING_ACCESS_GPRS,
                   IDC_ROUTING_ACCESS_DEFAULT + (int)f.access);
  if (!f.localUser.empty()) {
    for (LRESULT i = 0, n = SendMessageA(users, CB_GETCOUNT, 0, 0); i < n; ++i) {
      if (EqualsNoCase(ComboLine(users, i), f.localUser)) {
        SendMessageA(users, CB_SETCURSEL, (WPARAM)i, 0);
        break;
      }
    }
  }
  SetChecked(dlg, IDC_ROUTING_MMS, f.receiveMms);
  SetChecked(dlg, IDC_ROUTING_ANYTRAFFIC, f.anyTraffic);
  d.routes = f.routes;
  HWND list = GetDlgItem(dlg, IDC_ROUTING_ROUTES);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (const std::string& r : d.routes) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)r.c_str());
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  SetChecked(dlg, IDC_ROUTING_REBOOT, f.reboot);
  UpdateEnabling(dlg);
}

void AddRecipient(HWND dlg, RoutingDialog& d) {
  size_t index = 0;
  std::string text = ControlText(dlg, IDC_ROUTING_RECIPIENT, 8191);
  switch (smsc::AddRoute(d.routes, text, &index, kModemRouteLimit)) {
    case smsc::RouteAdd::Full:
      AppMessageBox(dlg, "Maximum entries in list", MB_OK | MB_ICONERROR);
      return;
    case smsc::RouteAdd::Empty:
      return;
    case smsc::RouteAdd::Added:
      SendDlgItemMessageA(dlg, IDC_ROUTING_ROUTES, LB_ADDSTRING, 0, (LPARAM)text.c_str());
      break;
    case smsc::RouteAdd::AlreadyListed:
      break;
  }
  SendDlgItemMessageA(dlg, IDC_ROUTING_ROUTES, LB_SETCURSEL, (WPARAM)index, 0);
  SetControlText(dlg, IDC_ROUTING_RECIPIENT, "");
}

void RemoveRecipient(HWND dlg, RoutingDialog& d) {
  LRESULT sel = SendDlgItemMessageA(dlg, IDC_ROUTING_ROUTES, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR || (size_t)sel >= d.routes.size()) return;
  d.routes.erase(d.routes.begin() + sel);
  SendDlgItemMessageA(dlg, IDC_ROUTING_ROUTES, LB_DELETESTRING, (WPARAM)sel, 0);
  if (!d.routes.empty())
    SendDlgItemMessageA(dlg, IDC_ROUTING_ROUTES, LB_SETCURSEL, sel > 0 ? (WPARAM)(sel - 1) : 0, 0);
}

void OnOk(HWND dlg, RoutingDialog& d) {
  if (d.name.empty()) {
    EndDialog(dlg, 1);
    return;
  }
  ModemFields f;
  f.routeName = ControlText(dlg, IDC_ROUTING_ROUTENAME, smsc::kValueMax);
  f.phoneNumber = ControlText(dlg, IDC_ROUTING_PHONE, smsc::kValueMax);
  f.pin = ControlText(dlg, IDC_ROUTING_PIN, smsc::kValueMax);
  f.access = IsChecked(dlg, IDC_ROUTING_ACCESS_GPRS) ? SmsAccess::Gprs
             : IsChecked(dlg, IDC_ROUTING_ACCESS_GSM) ? SmsAccess::Gsm
                                                      : SmsAccess::Default;
  f.receiveSms = IsChecked(dlg, IDC_ROUTING_RECEIVE);
  LRESULT storage = SendDlgItemMessageA(dlg, IDC_ROUTING_STORAGE, CB_GETCURSEL, 0, 0);
  f.storage = storage >= 0 && storage <= (LRESULT)Storage::DirectPhase2 ? (Storage)storage : Storage::Default;
  HWND users = GetDlgItem(dlg, IDC_ROUTING_LOCALUSER);
  LRESULT user = SendMessageA(users, CB_GETCURSEL, 0, 0);
  if (user != CB_ERR && user > 0) f.localUser = ComboLine(users, user);
  f.receiveMms = IsChecked(dlg, IDC_ROUTING_MMS);
  f.anyTraffic = IsChecked(dlg, IDC_ROUTING_ANYTRAFFIC);
  f.routes = d.routes;
  f.reboot = IsChecked(dlg, IDC_ROUTING_REBOOT);
  *d.buffer = ModemResult(d.name, smsc::ReadConnectionSection(d.name), f);
  EndDialog(dlg, 1);
}
}  // namespace

void SetMmsSettingsOpener(MmsSettingsOpener opener) { g_mmsOpener = opener; }

INT_PTR CALLBACK RoutingDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* d = new RoutingDialog{reinterpret_cast<std::string*>(lParam), {}, {}};
      SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)d);
      Init(dlg, *d);
      smsc::FocusControl(dlg, IDC_ROUTING_ROUTENAME);
      return FALSE;
    }
    case WM_NCDESTROY:
      delete State(dlg);
      SetWindowLongPtrA(dlg, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND: {
      RoutingDialog* d = State(dlg);
      if (!d) return FALSE;
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDC_ROUTING_RECEIVE:
        case IDC_ROUTING_MMS:
          if (code == BN_CLICKED) UpdateEnabling(dlg);
          return TRUE;
        case IDC_ROUTING_ROUTE_ADD:
          if (code == BN_CLICKED) AddRecipient(dlg, *d);
          return TRUE;
        case IDC_ROUTING_ROUTE_REMOVE:
          if (code == BN_CLICKED) RemoveRecipient(dlg, *d);
          return TRUE;
        case IDC_ROUTING_MMSSETTINGS:
          if (code == BN_CLICKED && g_mmsOpener && !d->name.empty()) g_mmsOpener(dlg, d->name);
          return TRUE;
        case IDOK:
          OnOk(dlg, *d);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}
}  // namespace tarvex::modem
