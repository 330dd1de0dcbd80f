#include "server/dialog_web.h"

#include <windows.h>
#include <prsht.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "base/yesno.h"
#include "contracts/userstore.h"
#include "dialogs/DIALOG_WEB.h"
#include "server/address_pattern_rules.h"
#include "server/dialog_smppserver.h"
#include "server/ip_restrictions.h"
#include "server/local_addresses.h"
#include "server/web_rules.h"
#include "service/service_control.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "win/page.h"
#include "win/wait_cursor.h"
#include "win/window_text.h"

namespace tarvex {
namespace {
constexpr char kAllAvailable[] = "(all available)";
constexpr size_t kMaxLocalAddresses = 100;
constexpr char kNoUsers[] =
    "No SMS Users are defined.  To enable authentication for the web interface, please define a user account on "
    "the SMS Users dialog.";

// The page's own state: the page is created once per sheet.
struct WebPageState {
  bool loading = false;          // change notifications are ignored meanwhile
  std::string storedIpAddress;   // IPAddress as read
};
WebPageState g_web;

// One of the two address lists and its controls.
struct AddressList {
  int field, add, list, remove;
  const char* prefix;  // Allowed / Blocked
  const char* question;
};
constexpr AddressList kAllowed{IDC_WEB_ALLOWED, IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, IDC_WEB_ALLOWED_REMOVE,
                               "Allowed", "Host name %s resolves to IP address %s.\r\nAdd to allowed list?"};
constexpr AddressList kBlocked{IDC_WEB_BLOCKED, IDC_WEB_BLOCKED_ADD, IDC_WEB_BLOCKED_LIST, IDC_WEB_BLOCKED_REMOVE,
                               "Blocked", "Host name %s resolves to IP address %s.\r\nAdd to blocked list?"};

// Inverted switches: the check box enables, the key disables.
struct DisableSwitch {
  int check;
  const char* key;
};
constexpr DisableSwitch kDisableSwitches[] = {
    {IDC_WEB_MMS, "WebDisableMMS"},
    {IDC_WEB_MMWAP, "WebDisableMMWAP"},
    {IDC_WEB_ADVOPTION, "WebDisableAdvOption"},
};

constexpr int kWebSslControls[] = {IDC_WEB_SSLPORT_LABEL, IDC_WEB_SSLPORT, IDC_WEB_SSLREDIRECT};
constexpr int kSmppSslControls[] = {IDC_WEB_SMPPSSLPORT_LABEL, IDC_WEB_SMPPSSLPORT};

const std::string& Ini() { return App().iniPath; }

// The most a port field hands over.
constexpr size_t kPortTextMax = 1023;

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Show(HWND page, int id, bool on) { ShowWindow(GetDlgItem(page, id), on ? SW_SHOW : SW_HIDE); }
void Enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE); }

void Changed(HWND page) {
  if (!g_web.loading) PageChanged(page, true);
}

std::string ListText(HWND list, int index) {
  LRESULT len = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  if (len == LB_ERR) return {};
  std::string buf(size_t(len) + 1, '\0');
  LRESULT got = SendMessageA(list, LB_GETTEXT, index, (LPARAM)buf.data());
  buf.resize(got == LB_ERR ? 0 : size_t(got));
  return buf;
}

std::vector<std::string> ListLines(HWND page, int id) {
  HWND list = GetDlgItem(page, id);
  std::vector<std::string> out;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) out.push_back(ListText(list, int(i)));
  return out;
}

bool ListHolds(HWND page, int id, const std::string& text) {
  for (const std::string& line : ListLines(page, id))
    if (EqualsNoCase(line, text)) return true;
  return false;
}

void UpdateSmppEnabled(HWND page) {
  bool on = Checked(page, IDC_WEB_SMPP_ENABLE);
  Enable(page, IDC_WEB_SMPPPORT_LABEL, on);
  Enable(page, IDC_WEB_SMPPPORT, on);
  if (App().sslAvailable)
    for (int id : kSmppSslControls) Enable(page, id, on);
}

// The web SSL controls follow the server certificate, which the SSL page
// may create while the sheet is open.
void ShowWebSslControls(HWND page) {
  for (int id : kWebSslControls) Show(page, id, App().serverCert);
}

void FillAddresses(HWND page) {
  HWND combo = GetDlgItem(page, IDC_WEB_ADDRESS);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kAllAvailable);
  int select = 0;
  for (const std::string& address : LocalHostAddresses(kMaxLocalAddresses)) {
    LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)address.c_str());
    if (i >= 0 && !g_web.storedIpAddress.empty() && address == g_web.storedIpAddress) select = int(i);
  }
  // A stored address this machine no longer has stays listed and chosen, so
  // an Apply on this page never drops it unasked.
  if (select == 0 && !g_web.storedIpAddress.empty()) {
    LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)g_web.storedIpAddress.c_str());
    if (i >= 0) select = int(i);
  }
  SendMessageA(combo, CB_SETCURSEL, select, 0);
}

void Load(HWND page) {
  const std::string& ini = Ini();
  const bool cert = App().serverCert;
  for (int id : kSmppSslControls) Show(page, id, App().sslAvailable);
  ShowWebSslControls(page);
  std::string sslPort;
  if (cert) sslPort = PortText(ParsePort(IniRead(ini, "PELDOR", "WebPortSSL")));
  SetDlgItemTextA(page, IDC_WEB_SSLPORT, sslPort.c_str());
  // A sentinel default tells an absent WebPort from an empty one.
  std::string webPort = IniRead(ini, "PELDOR", "WebPort", "\x01");
  bool present = webPort != "\x01";
  std::string webShown = WebPortShown(present, present ? webPort : "", !sslPort.empty());
  SetDlgItemTextA(page, IDC_WEB_PORT, webShown.c_str());
  if (!webShown.empty() && cert) Check(page, IDC_WEB_SSLREDIRECT, IsYes(IniRead(ini, "PELDOR", "SSLRedirect", "No")));
  Check(page, IDC_WEB_AUTH, IsYes(IniRead(ini, "PELDOR", "WebAuth", "No")));
  Check(page, IDC_WEB_MENU, IsYes(IniRead(ini, "PELDOR", "WebMenu", "Yes")));
  for (const DisableSwitch& s : kDisableSwitches) Check(page, s.check, !IsYes(IniRead(ini, "PELDOR", s.key)));

  std::string smpp = PortText(ParsePort(IniRead(ini, "PELDOR", "SMPPPort")));
  std::string smppSsl;
  if (App().sslAvailable) smppSsl = PortText(ParsePort(IniRead(ini, "PELDOR", "SMPPPortSSL")));
  SetDlgItemTextA(page, IDC_WEB_SMPPPORT, smpp.c_str());
  SetDlgItemTextA(page, IDC_WEB_SMPPSSLPORT, smppSsl.c_str());
  Check(page, IDC_WEB_SMPP_ENABLE, !smpp.empty() || !smppSsl.empty());
  UpdateSmppEnabled(page);

  SectionLines section;
  for (const auto& [key, value] : IniReadSection(ini, "IPRestrictions")) section.emplace_back(key, value);
  for (const AddressList* l : {&kAllowed, &kBlocked}) {
    SendDlgItemMessageA(page, l->field, EM_LIMITTEXT, kRestrictionEntryMax, 0);
    for (const std::string& entry : ReadNumberedList(section, l->prefix))
      SendDlgItemMessageA(page, l->list, LB_ADDSTRING, 0, (LPARAM)Truncate(entry, kRestrictionEntryMax).c_str());
  }
  g_web.storedIpAddress = IniRead(ini, "PELDOR", "IPAddress");
  FillAddresses(page);
}

void AddAddress(HWND page, const AddressList& l) {
  std::string text = DialogItemText(page, l.field, kRestrictionEntryMax);
  if (text.empty()) return;
  if (ListHolds(page, l.list, text)) {
    SetDlgItemTextA(page, l.field, "");
    return;
  }
  AddressText a = ClassifyAddress(text);
  std::string entry;
  if (a.kind == AddressKind::Empty) return;
  if (a.kind == AddressKind::Pattern) {
    entry = a.normalised;
  } else {
    // Numeric text that is no pattern never goes to the resolver, which
    // would read "1.2" or "300" as an address of its own.
    std::optional<std::string> resolved;
    if (a.kind == AddressKind::HostName) {
      WaitCursor wait;
      resolved = ResolveHostName(a.trimmed);
    }
    if (!resolved) {
      AppMessageBox(page, StrFormat("Host name %s not resolved", a.trimmed.c_str()), MB_OK | MB_ICONERROR);
      return;
    }
    if (AppMessageBox(page, StrFormat(l.question, a.trimmed.c_str(), resolved->c_str()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    entry = *resolved;
  }
  if (!ListHolds(page, l.list, entry)) {
    SendDlgItemMessageA(page, l.list, LB_ADDSTRING, 0, (LPARAM)entry.c_str());
    Changed(page);
  }
  SetDlgItemTextA(page, l.field, "");
}

void RemoveAddress(HWND page, const AddressList& l) {
  HWND list = GetDlgItem(page, l.list);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  SendMessageA(list, LB_DELETESTRING, sel, 0);
  SendMessageA(list, LB_SETCURSEL, sel > 0 ? sel - 1 : 0, 0);
  Changed(page);
}

void AccessWebInterface(HWND page) {
  if (!IsServiceActive()) {
    AppMessageBox(page, "TarvexSMS Service is not active", MB_OK | MB_ICONERROR);
    return;
  }
  std::string url =
      WebInterfaceUrl(IniRead(Ini(), "PELDOR", "IPAddress"), IniRead(Ini(), "PELDOR", "WebPort"));
  ShellExecuteA(page, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

int CountUsers() {
  HANDLE file = nullptr;
  if (!SMSOpenUserFile(&file, GENERIC_READ)) return 0;
  int n = SMSGetRecordCount(file);
  SMSCloseUserFile(file);
  return n;
}

int FocusOf(PortField f) {
  switch (f) {
    case PortField::WebPort: return IDC_WEB_PORT;
    case PortField::WebPortSsl: return IDC_WEB_SSLPORT;
    case PortField::SmppPort: return IDC_WEB_SMPPPORT;
    case PortField::SmppPortSsl: return IDC_WEB_SMPPSSLPORT;
    default: return 0;
  }
}

bool Refuse(HWND page, const char* message, int focus) {
  AppMessageBox(page, message, MB_OK | MB_ICONERROR);
  SetFocus(GetDlgItem(page, focus));
  return false;
}

void WritePortOrDelete(const char* key, unsigned port) {
  if (port) IniWrite(Ini(), "PELDOR", key, std::to_string(port));
  else IniDeleteKey(Ini(), "PELDOR", key);
}

bool Apply(HWND page) {
  const std::string& ini = Ini();
  const bool cert = App().serverCert;
  unsigned web = ParsePort(DialogItemText(page, IDC_WEB_PORT, kPortTextMax));
  unsigned ssl = cert ? ParsePort(DialogItemText(page, IDC_WEB_SSLPORT, kPortTextMax)) : 0;
  unsigned smpp = ParsePort(DialogItemText(page, IDC_WEB_SMPPPORT, kPortTextMax));
  unsigned smppSsl = App().sslAvailable ? ParsePort(DialogItemText(page, IDC_WEB_SMPPSSLPORT, kPortTextMax)) : 0;
  // A disabled SMPP server is written as off, so its ports cannot clash.
  if (!Checked(page, IDC_WEB_SMPP_ENABLE)) smpp = smppSsl = 0;
  PortCheck check = CheckPorts(web, ssl, smpp, smppSsl);
  if (check.message) return Refuse(page, check.message, FocusOf(check.focus));
  if (Checked(page, IDC_WEB_AUTH) && CountUsers() <= 0) return Refuse(page, kNoUsers, IDC_WEB_AUTH);

  IniWrite(ini, "PELDOR", "WebAuth", YesNo(Checked(page, IDC_WEB_AUTH)));
  IniWrite(ini, "PELDOR", "WebMenu", YesNo(Checked(page, IDC_WEB_MENU)));
  for (const DisableSwitch& s : kDisableSwitches) IniWriteYesOrDelete(ini, "PELDOR", s.key, !Checked(page, s.check));
  IniWrite(ini, "PELDOR", "WebPort", PortText(web));
  WritePortOrDelete("WebPortSSL", ssl);
  IniWriteYesOrDelete(ini, "PELDOR", "SSLRedirect", ssl != 0 && Checked(page, IDC_WEB_SSLREDIRECT));

  HWND combo = GetDlgItem(page, IDC_WEB_ADDRESS);
  LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  std::string address;
  if (sel > 0) {
    LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0);
    address.assign(len > 0 ? size_t(len) + 1 : 1, '\0');
    LRESULT got = SendMessageA(combo, CB_GETLBTEXT, sel, (LPARAM)address.data());
    address.resize(got > 0 ? size_t(got) : 0);
  }
  if (address.empty()) IniDeleteKey(ini, "PELDOR", "IPAddress");
  else IniWrite(ini, "PELDOR", "IPAddress", address);
  g_web.storedIpAddress = address;

  WritePortOrDelete("SMPPPort", smpp);
  if (App().sslAvailable) WritePortOrDelete("SMPPPortSSL", smppSsl);

  SectionLines section;
  for (const auto& [key, value] : IniReadSection(ini, "IPRestrictions")) section.emplace_back(key, value);
  KeyValues rewritten;
  for (auto& line : RewriteRestrictions(section, ListLines(page, IDC_WEB_ALLOWED_LIST),
                                        ListLines(page, IDC_WEB_BLOCKED_LIST)))
    rewritten.emplace_back(std::move(line));
  if (rewritten.empty()) IniDeleteSection(ini, "IPRestrictions");
  else IniWriteSection(ini, "IPRestrictions", rewritten);
  return true;
}

bool OnCommand(HWND page, int id, int code) {
  switch (id) {
    case IDC_WEB_PORT:
    case IDC_WEB_SSLPORT:
    case IDC_WEB_SMPPPORT:
    case IDC_WEB_SMPPSSLPORT:
      if (code == EN_CHANGE) Changed(page);
      return code == EN_CHANGE;
    case IDC_WEB_ADDRESS:
      if (code == CBN_SELCHANGE) {
        LRESULT sel = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
        char buf[256] = {};
        if (sel > 0) SendDlgItemMessageA(page, id, CB_GETLBTEXT, sel, (LPARAM)buf);
        if (g_web.storedIpAddress != buf) Changed(page);
      }
      return code == CBN_SELCHANGE;
  }
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_WEB_SSLREDIRECT:
    case IDC_WEB_AUTH:
    case IDC_WEB_MENU:
    case IDC_WEB_MMS:
    case IDC_WEB_MMWAP:
    case IDC_WEB_ADVOPTION:
      Changed(page);
      return true;
    case IDC_WEB_SMPP_ENABLE:
      UpdateSmppEnabled(page);
      Changed(page);
      return true;
    case IDC_WEB_SMPP_OPTIONS:
      OpenSmppServerOptions(page);
      return true;
    case IDC_WEB_ACCESS:
      AccessWebInterface(page);
      return true;
    case IDC_WEB_ALLOWED_ADD: AddAddress(page, kAllowed); return true;
    case IDC_WEB_BLOCKED_ADD: AddAddress(page, kBlocked); return true;
    case IDC_WEB_ALLOWED_REMOVE: RemoveAddress(page, kAllowed); return true;
    case IDC_WEB_BLOCKED_REMOVE: RemoveAddress(page, kBlocked); return true;
  }
  return false;
}
}  // namespace

INT_PTR CALLBACK WebPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_web = WebPageState{};
      g_web.loading = true;
      Load(page);
      g_web.loading = false;
      return TRUE;
    case WM_COMMAND:
      return OnCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      switch (reinterpret_cast<NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
          ShowWebSslControls(page);
          SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
          return TRUE;
        case PSN_APPLY:
          return FinishApply(page, Apply(page));
      }
      break;
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
