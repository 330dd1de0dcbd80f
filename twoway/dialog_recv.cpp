#include "twoway/dialog_recv.h"

#include <windows.h>
#include <prsht.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/yesno.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_RECV.h"
#include "twoway/command_table.h"
#include "twoway/php_cgi.h"
#include "twoway/php_cgi_rules.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "win/page.h"
#include "win/shared_dialogs.h"
#include "win/window_text.h"

namespace tarvex {
namespace {
constexpr char kDefaultCharset[] = "(default)";
constexpr char kCharsetKey[] = "MIME\\DataBase\\Charset";
constexpr size_t kPostUrlMax = 260;
constexpr char kNeedsReplacement[] =
    "You must include one or more of the following replacement strings in the command to be executed:\r\n\r\n"
    "@@SENDER@@ - Will contain the phone number of the sender of the inbound SMS message\r\n"
    "@@SMS@@ - Will contain the text of the SMS message without the command prefix\r\n"
    "@@FULLSMS@@ - Will contain the complete text of the SMS message, including the command prefix";
constexpr char kNoRelayHost[] =
    "Warning:  In order to activate the capability to direct received SMS messages to an e-mail address, an 'SMTP "
    "Relay Host' must be defined on the MMSC page of this configuration dialog, and the MMSC service must be "
    "activated.";
constexpr char kMmscInactive[] =
    "Warning:  In order to activate the capability to direct received SMS messages to an e-mail address, the MMSC "
    "service must be activated.\r\n\r\nThe MMSC service may be configured and activated through the 'MMSC' page "
    "of this configuration dialog.";
constexpr char kNoProgram[] =
    "Cannot locate program file:  %s\r\n\r\nPlease specify an http://url, or a valid executable file name.";

struct TwoWayState {
  bool loading = false;  // change notifications are ignored meanwhile
  int editIndex = -1;    // the list line Edit loaded, or -1
};
TwoWayState g_recv;

// Controls that follow "Process Received SMS Messages".
constexpr int kTableControls[] = {IDC_RECV_TABLE_LABEL, IDC_RECV_TABLE,   IDC_RECV_REMOVE, IDC_RECV_EDIT,
                                  IDC_RECV_PREFIX_LABEL, IDC_RECV_PREFIX, IDC_RECV_COMMAND_LABEL,
                                  IDC_RECV_COMMAND,     IDC_RECV_RETURNS, IDC_RECV_ADD,    IDC_RECV_PHONES_LABEL,
                                  IDC_RECV_PHONES,      IDC_RECV_MMS};
constexpr int kUrlControls[] = {IDC_RECV_POSTURL_LABEL, IDC_RECV_POSTURL};

const std::string& Ini() { return App().iniPath; }

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE); }
void Focus(HWND page, int id) { SetFocus(GetDlgItem(page, id)); }

void Changed(HWND page) {
  if (!g_recv.loading) PageChanged(page, true);
}

HWND Table(HWND page) { return GetDlgItem(page, IDC_RECV_TABLE); }

std::string LineAt(HWND page, int index) {
  LRESULT len = SendMessageA(Table(page), LB_GETTEXTLEN, index, 0);
  if (len == LB_ERR) return {};
  std::string buf(size_t(len) + 1, '\0');
  LRESULT got = SendMessageA(Table(page), LB_GETTEXT, index, (LPARAM)buf.data());
  buf.resize(got == LB_ERR ? 0 : size_t(got));
  return buf;
}

std::vector<std::string> Lines(HWND page) {
  std::vector<std::string> out;
  LRESULT n = SendMessageA(Table(page), LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) out.push_back(LineAt(page, int(i)));
  return out;
}

void UpdateEnabled(HWND page) {
  bool sms = Checked(page, IDC_RECV_SMS);
  for (int id : kTableControls) Enable(page, id, sms);
  for (int id : kUrlControls) Enable(page, id, sms && Checked(page, IDC_RECV_MMS));
}

void FillCharsets(HWND page, const std::string& selected) {
  HWND combo = GetDlgItem(page, IDC_RECV_CHARSET);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kDefaultCharset);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCharsetKey, 0, KEY_ENUMERATE_SUB_KEYS, &key) == ERROR_SUCCESS) {
    char name[1024];
    for (DWORD i = 0;; ++i) {
      DWORD size = sizeof name;
      LONG r = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
      if (r == ERROR_MORE_DATA) continue;  // a name past 1023 characters is no character set
      if (r != ERROR_SUCCESS) break;
      SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    }
    RegCloseKey(key);
  }
  LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  int select = 0;
  for (LRESULT i = 1; i < count; ++i) {
    char text[1024] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < LRESULT(sizeof text)) SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
    if (selected == text) {
      select = int(i);
      break;
    }
  }
  SendMessageA(combo, CB_SETCURSEL, select, 0);
}

// The PHP directory, created when missing, and where the web server serves it.
void ShowPhpAddress(HWND page) {
  std::string dir = PhpDir();
  SHCreateDirectoryExA(nullptr, dir.c_str(), nullptr);
  std::string webPort = IniRead(Ini(), "PELDOR", "WebPort", "\x01");
  bool present = webPort != "\x01";
  std::string text = "http://" + PhpLocalHost(present, present ? webPort : "") + "/php resolves to " + dir;
  SetDlgItemTextA(page, IDC_RECV_PHP_ADDRESS, text.c_str());
}

void Load(HWND page) {
  const std::string& ini = Ini();
  FillCharsets(page, IniRead(ini, "PELDOR", "ReceiveSMSCharset", "utf-8"));
  Check(page, IDC_RECV_SMS, IsYes(IniRead(ini, "PELDOR", "ReceiveSMS", "Yes")));

  HWND table = Table(page);
  INT tabs[] = {50, 300};
  SendMessageA(table, LB_SETTABSTOPS, 2, (LPARAM)tabs);
  SendMessageA(table, LB_SETHORIZONTALEXTENT, 1500, 0);
  // One read of the section; the first of a doubled key wins, as the
  // profile functions read it.
  std::map<std::string, std::string> keys;
  for (const auto& [key, value] : IniReadSection(ini, "PELDOR")) keys.emplace(ToUpper(key), value);
  auto read = [&](unsigned n) -> std::optional<std::string> {
    auto it = keys.find("RECEIVESMSCOMMAND" + std::to_string(n));
    if (it == keys.end()) return std::nullopt;
    return it->second;
  };
  for (const std::string& line : LoadCommandTable(read)) SendMessageA(table, LB_ADDSTRING, 0, (LPARAM)line.c_str());
  SendMessageA(table, LB_SETCURSEL, 0, 0);
  for (int id : {IDC_RECV_PREFIX, IDC_RECV_COMMAND, IDC_RECV_PHONES})
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, kCommandTextMax, 0);

  if (Checked(page, IDC_RECV_SMS)) Check(page, IDC_RECV_MMS, IsYes(IniRead(ini, "PELDOR", "ReceiveMMS", "No")));
  SendDlgItemMessageA(page, IDC_RECV_POSTURL, EM_LIMITTEXT, kPostUrlMax, 0);
  SetDlgItemTextA(page, IDC_RECV_POSTURL, IniRead(ini, "PELDOR", "2WayMMSPostURL", "", kPostUrlMax + 1).c_str());
  UpdateEnabled(page);

  bool php = IsYes(IniRead(ini, "PELDOR", "PHPEnable", "No")) && LocatePhpCgi(nullptr);
  Check(page, IDC_RECV_PHP, php);
  Enable(page, IDC_RECV_PHP_REMOTE, php);
  if (php) ShowPhpAddress(page);
  Check(page, IDC_RECV_PHP_REMOTE, IsYes(IniRead(ini, "PELDOR", "PHPAllowRemote", "No")));

  // The viewers belong to the status page's side of the program.
  for (int id : {IDC_RECV_VIEW_SMS, IDC_RECV_VIEW_MMS})
    ShowWindow(GetDlgItem(page, id), App().statusPage ? SW_SHOW : SW_HIDE);
  EnableWhenSet(page, IDC_RECV_VIEW_SMS, GetSharedDialogs().receivedSmsViewer);
  EnableWhenSet(page, IDC_RECV_VIEW_MMS, GetSharedDialogs().receivedMmsViewer);
}

void ClearEntry(HWND page) {
  for (int id : {IDC_RECV_PREFIX, IDC_RECV_COMMAND, IDC_RECV_PHONES}) SetDlgItemTextA(page, id, "");
  Check(page, IDC_RECV_RETURNS, false);
}

void EditLine(HWND page) {
  LRESULT sel = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  g_recv.editIndex = int(sel);
  ClearEntry(page);
  std::optional<CommandFields> f = SplitCommandLine(LineAt(page, int(sel)));
  if (!f) return;
  SetDlgItemTextA(page, IDC_RECV_PREFIX, f->prefix.c_str());
  SetDlgItemTextA(page, IDC_RECV_COMMAND, f->command.c_str());
  Check(page, IDC_RECV_RETURNS, IsYes(f->returnsText));
  SetDlgItemTextA(page, IDC_RECV_PHONES, f->phones.c_str());
}

void RemoveLine(HWND page) {
  g_recv.editIndex = -1;
  LRESULT sel = SendMessageA(Table(page), LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  SendMessageA(Table(page), LB_DELETESTRING, sel, 0);
  SendMessageA(Table(page), LB_SETCURSEL, sel > 0 ? sel - 1 : 0, 0);
  Changed(page);
}

bool IsFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MmscServiceActive() {
  MmscServiceLibrary mmsc({"IsMMSCServiceActive"});
  return mmsc.Bound() && mmsc.IsActive && mmsc.IsActive() != 0;
}

bool Refuse(HWND page, const std::string& message) {
  AppMessageBox(page, message, MB_OK | MB_ICONERROR);
  Focus(page, IDC_RECV_COMMAND);
  return false;
}

// The checks of Add that concern the command itself.
bool CommandAcceptable(HWND page, const std::string& command) {
  if (command.empty()) return Refuse(page, "Field is required!");
  CommandKind kind = KindOfCommand(command);
  if (kind != CommandKind::Mailto && !Checked(page, IDC_RECV_RETURNS) && !HasReplacementString(command))
    return Refuse(page, kNeedsReplacement);
  if (kind == CommandKind::Url) return true;
  if (kind == CommandKind::Mailto) {
    std::string relay = IniRead(App().mmscIniPath, "MMSC", "RelayHost");
    const char* warning = relay.empty() ? kNoRelayHost : (MmscServiceActive() ? nullptr : kMmscInactive);
    if (warning && AppMessageBox(page, warning, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
      Focus(page, IDC_RECV_COMMAND);
      return false;
    }
    return true;
  }
  std::string file = ProgramFileOf(command);
  if (IsFile(file)) return true;
  if (std::optional<std::string> withExe = ProgramFileWithExe(file)) {
    file = *withExe;
    if (IsFile(file)) return true;
  }
  return Refuse(page, StrFormat(kNoProgram, file.c_str()));
}

void AddLine(HWND page) {
  std::string command = DialogItemText(page, IDC_RECV_COMMAND, kCommandTextMax);
  if (!CommandAcceptable(page, command)) return;
  std::string prefix = CommandPrefix(DialogItemText(page, IDC_RECV_PREFIX, kCommandTextMax));
  std::string phones = DialogItemText(page, IDC_RECV_PHONES, kCommandTextMax);
  int replace = -1;
  if (g_recv.editIndex < 0) {
    replace = FindCommandLine(Lines(page), prefix, phones);
    if (replace >= 0 &&
        AppMessageBox(page, "Replace existing command definition?", MB_YESNOCANCEL | MB_ICONWARNING) != IDYES) {
      Focus(page, IDC_RECV_COMMAND);
      return;
    }
  } else {
    int answer = AppMessageBox(page, "Replace existing command definition?", MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL) {
      Focus(page, IDC_RECV_COMMAND);
      return;
    }
    if (answer == IDYES) replace = g_recv.editIndex;
    g_recv.editIndex = -1;
  }
  if (replace >= 0) SendMessageA(Table(page), LB_DELETESTRING, replace, 0);
  std::string line = BuildCommandLine(prefix, command, Checked(page, IDC_RECV_RETURNS), phones);
  LRESULT at = SendMessageA(Table(page), LB_ADDSTRING, 0, (LPARAM)line.c_str());
  if (at >= 0) SendMessageA(Table(page), LB_SETCURSEL, at, 0);
  ClearEntry(page);
  Changed(page);
}

void OnPhpClicked(HWND page) {
  if (Checked(page, IDC_RECV_PHP)) {
    std::string message;
    if (!LocatePhpCgi(&message)) {
      Check(page, IDC_RECV_PHP, false);
      AppMessageBox(page, message, MB_OK | MB_ICONERROR);
      return;
    }
    Enable(page, IDC_RECV_PHP_REMOTE, true);
    ShowPhpAddress(page);
  } else {
    SetDlgItemTextA(page, IDC_RECV_PHP_ADDRESS, "");
    Enable(page, IDC_RECV_PHP_REMOTE, false);
  }
  Changed(page);
}

void Apply(HWND page) {
  const std::string& ini = Ini();
  bool sms = Checked(page, IDC_RECV_SMS);
  IniWrite(ini, "PELDOR", "ReceiveSMS", YesNo(sms));
  IniWrite(ini, "PELDOR", "ReceiveMMS", YesNo(sms && Checked(page, IDC_RECV_MMS)));
  std::string url = NormalisePostUrl(DialogItemText(page, IDC_RECV_POSTURL, kPostUrlMax));
  if (url.empty()) {
    IniDeleteKey(ini, "PELDOR", "2WayMMSPostURL");
  } else {
    IniWrite(ini, "PELDOR", "2WayMMSPostURL", url);
    if (url != DialogItemText(page, IDC_RECV_POSTURL, kPostUrlMax)) {
      bool was = g_recv.loading;
      g_recv.loading = true;  // the field shows what was saved; no new edit
      SetDlgItemTextA(page, IDC_RECV_POSTURL, url.c_str());
      g_recv.loading = was;
    }
  }
  IniWrite(ini, "PELDOR", "PHPEnable", YesNo(Checked(page, IDC_RECV_PHP)));
  IniWrite(ini, "PELDOR", "PHPAllowRemote", YesNo(Checked(page, IDC_RECV_PHP_REMOTE)));

  std::map<std::string, bool> present;
  for (const auto& kv : IniReadSection(ini, "PELDOR")) present[ToUpper(kv.first)] = true;
  auto isPresent = [&](unsigned n) { return present.count("RECEIVESMSCOMMAND" + std::to_string(n)) != 0; };
  for (const CommandKeyAction& a : PlanCommandTableRewrite(Lines(page), isPresent)) {
    std::string key = "ReceiveSMSCommand" + std::to_string(a.n);
    if (a.write) IniWrite(ini, "PELDOR", key.c_str(), a.value);
    else IniDeleteKey(ini, "PELDOR", key.c_str());
  }

  HWND combo = GetDlgItem(page, IDC_RECV_CHARSET);
  LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char charset[1024] = {};
  if (sel > 0 && SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0) < LRESULT(sizeof charset))
    SendMessageA(combo, CB_GETLBTEXT, sel, (LPARAM)charset);
  if (*charset) IniWrite(ini, "PELDOR", "ReceiveSMSCharset", charset);
  else IniDeleteKey(ini, "PELDOR", "ReceiveSMSCharset");
}

bool OnCommand(HWND page, int id, int code) {
  switch (id) {
    case IDC_RECV_TABLE:
      if (code == LBN_SELCHANGE) g_recv.editIndex = -1;
      if (code == LBN_DBLCLK) EditLine(page);
      return code == LBN_SELCHANGE || code == LBN_DBLCLK;
    case IDC_RECV_POSTURL:
      if (code == EN_CHANGE) Changed(page);
      return code == EN_CHANGE;
    case IDC_RECV_CHARSET:
      if (code == CBN_SELCHANGE) Changed(page);
      return code == CBN_SELCHANGE;
  }
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_RECV_SMS:
      if (!Checked(page, IDC_RECV_SMS)) Check(page, IDC_RECV_MMS, false);
      UpdateEnabled(page);
      Changed(page);
      return true;
    case IDC_RECV_MMS:
      UpdateEnabled(page);
      Changed(page);
      return true;
    case IDC_RECV_PHP: OnPhpClicked(page); return true;
    case IDC_RECV_PHP_REMOTE: Changed(page); return true;
    case IDC_RECV_EDIT: EditLine(page); return true;
    case IDC_RECV_REMOVE: RemoveLine(page); return true;
    case IDC_RECV_RESET:
      g_recv.editIndex = -1;
      ClearEntry(page);
      return true;
    case IDC_RECV_ADD: AddLine(page); return true;
    case IDC_RECV_VIEW_SMS:
      if (auto open = GetSharedDialogs().receivedSmsViewer) open(page);
      return true;
    case IDC_RECV_VIEW_MMS:
      if (auto open = GetSharedDialogs().receivedMmsViewer) open(page);
      return true;
  }
  return false;
}
}  // namespace

INT_PTR CALLBACK TwoWayPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_recv = TwoWayState{};
      g_recv.loading = true;
      Load(page);
      g_recv.loading = false;
      return TRUE;
    case WM_COMMAND:
      return OnCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      switch (reinterpret_cast<NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
          g_recv.editIndex = -1;
          SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
          return TRUE;
        case PSN_APPLY:
          Apply(page);
          return FinishApply(page, true);
      }
      break;
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
