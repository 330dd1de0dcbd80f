#include "users/dialog_userinfo.h"

#include <cstring>
#include <string>

#include "win/config.h"
#include "win/ini.h"
#include "base/text.h"
#include "contracts/userstore.h"
#include "win/msgbox.h"
#include "dialogs/DIALOG_USERINFO.h"
#include "users/controls.h"
#include "users/credit.h"
#include "users/user_files.h"
#include "users/user_form.h"
#include "users/user_name.h"

namespace tarvex::users {
namespace {
constexpr char kRoutingSection[] = "Inbound SMS Routing";
constexpr size_t kRoutingMax = 32767;

const char* const kWebMenus[] = {"All Options Enabled", "Text SMS Only", "SMS, MMS Only", "SMS, WAP Multimedia Only",
                                 "SMS, MMS, WAP MM Only"};

struct Editor {
  HANDLE store;
  char* record;
  bool nameFixed;
  UserRecord original;
  FormSources sources;
};

Editor* Of(HWND dlg) { return reinterpret_cast<Editor*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

UserForm ReadForm(HWND dlg) {
  UserForm f;
  f.name = ItemText(dlg, IDC_USERINFO_NAME);
  f.password = ItemText(dlg, IDC_USERINFO_PASSWORD);
  f.fullName = ItemText(dlg, IDC_USERINFO_FULLNAME);
  f.webLogin = Ticked(dlg, IDC_USERINFO_WEB);
  LRESULT menu = SendDlgItemMessageA(dlg, IDC_USERINFO_WEBMENU, CB_GETCURSEL, 0, 0);
  f.webMenuIndex = menu == CB_ERR ? 0 : (int)menu;
  f.admin = Ticked(dlg, IDC_USERINFO_ADMIN);
  f.smppLogin = Ticked(dlg, IDC_USERINFO_SMPP);
  f.speedLimitOn = Ticked(dlg, IDC_USERINFO_SPEED);
  f.speedLimit = ItemText(dlg, IDC_USERINFO_SPEEDVALUE);
  f.smtpLogin = Ticked(dlg, IDC_USERINFO_SMTP);
  f.acceptReceived = Ticked(dlg, IDC_USERINFO_ACCEPT);
  f.recipients = ItemText(dlg, IDC_USERINFO_RECIPIENTS);
  f.useDefaultLimits = Ticked(dlg, IDC_USERINFO_DEFAULTLIMITS);
  f.daily = ItemText(dlg, IDC_USERINFO_DAILY);
  f.monthly = ItemText(dlg, IDC_USERINFO_MONTHLY);
  f.creditOn = Ticked(dlg, IDC_USERINFO_CREDIT);
  f.creditsToAdd = ItemText(dlg, IDC_USERINFO_ADD);
  f.ipRestriction = ItemText(dlg, IDC_USERINFO_IP);
  f.forcedSender = ItemText(dlg, IDC_USERINFO_SENDER);
  return f;
}

void ApplyEnables(HWND dlg) {
  FormEnables e = EnablesFor(ReadForm(dlg), AccountLimitsSet(Of(dlg)->sources));
  for (int id : {IDC_USERINFO_WEBMENU_LABEL, IDC_USERINFO_WEBMENU, IDC_USERINFO_ADMIN}) Enable(dlg, id, e.webOptions);
  Enable(dlg, IDC_USERINFO_SPEED, e.speedLimitBox);
  Enable(dlg, IDC_USERINFO_SPEEDVALUE_LABEL, e.speedLimitField);
  Enable(dlg, IDC_USERINFO_SPEEDVALUE, e.speedLimitField);
  Enable(dlg, IDC_USERINFO_RECIPIENTS_LABEL, e.recipients);
  Enable(dlg, IDC_USERINFO_RECIPIENTS, e.recipients);
  Enable(dlg, IDC_USERINFO_DEFAULTLIMITS, e.defaultLimitsBox);
  for (int id : {IDC_USERINFO_DAILY_LABEL, IDC_USERINFO_DAILY, IDC_USERINFO_MONTHLY_LABEL, IDC_USERINFO_MONTHLY})
    Enable(dlg, id, e.limitFields);
  for (int id : {IDC_USERINFO_ADD_LABEL, IDC_USERINFO_ADD, IDC_USERINFO_BALANCE}) Enable(dlg, id, e.credit);
}

void Load(HWND dlg, Editor& ed) {
  const std::string& ini = App().iniPath;
  const UserRecord& r = ed.original;
  if (r.smppLogin && !r.name.empty())
    ed.sources.routing = IniRead(ini, kRoutingSection, r.name.c_str(), "", kRoutingMax + 1);
  ed.sources.defaultDaily = IniRead(ini, "PELDOR", "DefaultMsgLimitPerDay");
  ed.sources.defaultMonthly = IniRead(ini, "PELDOR", "DefaultMsgLimitPerMonth");
  ed.sources.creditFile = !r.name.empty() && CreditFileExists(r.name);
  UserForm f = FormFromRecord(r, ed.sources);

  struct Limit {
    int id;
    UINT max;
  } limits[] = {{IDC_USERINFO_NAME, kNameMax},           {IDC_USERINFO_PASSWORD, kPasswordMax},
                {IDC_USERINFO_FULLNAME, kFullNameMax},   {IDC_USERINFO_IP, kIpRestrictionMax},
                {IDC_USERINFO_SENDER, kForcedSenderMax}, {IDC_USERINFO_SPEEDVALUE, kSpeedLimitMax},
                {IDC_USERINFO_RECIPIENTS, kRoutingMax}};
  for (const Limit& l : limits) SendDlgItemMessageA(dlg, l.id, EM_LIMITTEXT, l.max, 0);

  SetItemText(dlg, IDC_USERINFO_NAME, f.name);
  SendDlgItemMessageA(dlg, IDC_USERINFO_NAME, EM_SETREADONLY, ed.nameFixed ? TRUE : FALSE, 0);
  SetItemText(dlg, IDC_USERINFO_PASSWORD, f.password);
  SetItemText(dlg, IDC_USERINFO_FULLNAME, f.fullName);
  Tick(dlg, IDC_USERINFO_WEB, f.webLogin);
  Tick(dlg, IDC_USERINFO_SMPP, f.smppLogin);
  Tick(dlg, IDC_USERINFO_SMTP, f.smtpLogin);
  Tick(dlg, IDC_USERINFO_ACCEPT, f.acceptReceived);
  SetItemText(dlg, IDC_USERINFO_RECIPIENTS, f.recipients);
  Tick(dlg, IDC_USERINFO_SPEED, f.speedLimitOn);
  SetItemText(dlg, IDC_USERINFO_SPEEDVALUE, f.speedLimit);
  Tick(dlg, IDC_USERINFO_DEFAULTLIMITS, f.useDefaultLimits);
  SetItemText(dlg, IDC_USERINFO_DAILY, f.daily);
  SetItemText(dlg, IDC_USERINFO_MONTHLY, f.monthly);
  if (!r.name.empty()) {
    QuotaCounts q = ReadQuota(r.name);
    SetItemText(dlg, IDC_USERINFO_TODAY, TodayText(q.today));
    SetItemText(dlg, IDC_USERINFO_THISMONTH, MonthText(q.month));
  }
  Tick(dlg, IDC_USERINFO_CREDIT, f.creditOn);
  if (f.creditOn) SetItemText(dlg, IDC_USERINFO_BALANCE, BalanceText(ReadCredits(r.name)));
  SetItemText(dlg, IDC_USERINFO_IP, f.ipRestriction);
  SetItemText(dlg, IDC_USERINFO_SENDER, f.forcedSender);
  for (const char* m : kWebMenus) SendDlgItemMessageA(dlg, IDC_USERINFO_WEBMENU, CB_ADDSTRING, 0, (LPARAM)m);
  SendDlgItemMessageA(dlg, IDC_USERINFO_WEBMENU, CB_SETCURSEL, (WPARAM)f.webMenuIndex, 0);
  Tick(dlg, IDC_USERINFO_ADMIN, f.admin);
  ApplyEnables(dlg);
}

void Refuse(HWND dlg, const std::string& text) {
  AppMessageBox(dlg, text, MB_OK | MB_ICONERROR);
  HWND name = GetDlgItem(dlg, IDC_USERINFO_NAME);
  SetFocus(name);
  SendMessageA(name, EM_SETSEL, 0, -1);
}

void OnOk(HWND dlg, Editor& ed) {
  UserForm f = ReadForm(dlg);
  UserRecord r = RecordFromForm(f, AccountLimitsSet(ed.sources));
  if (r.name.empty()) return Refuse(dlg, "Field is required!");
  NameProblem problem = CheckUserName(r.name);
  if (problem != NameProblem::None) return Refuse(dlg, NameProblemText(r.name, problem));
  if (NameChanged(ed.original.name, r.name)) {
    char found[USER_RECORD_SIZE];
    if (SMSFindUserRecord(ed.store, r.name.c_str(), found))
      return Refuse(dlg, "User " + r.name + " is already defined.");
  }

  std::string creditOwner = CreditOwner(ed.original.name, r.name);
  if (f.creditOn) {
    EnsureCreditFile(creditOwner);
    int64_t add = ParseCredits(f.creditsToAdd);
    if (add != 0) ChargeCredits(creditOwner, -add, nullptr, false);  // adding is a negative charge
  } else {
    DeleteCreditFile(creditOwner);
  }

  const std::string& ini = App().iniPath;
  if (f.acceptReceived && !f.recipients.empty())
    IniWrite(ini, kRoutingSection, r.name.c_str(), Truncate(f.recipients, kRoutingMax));
  else
    IniDeleteKey(ini, kRoutingSection, r.name.c_str());

  std::string bytes = EncodeUserRecord(r);
  std::memcpy(ed.record, bytes.data(), USER_RECORD_SIZE);
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK EditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      Load(dlg, *reinterpret_cast<Editor*>(lParam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(dlg, *Of(dlg));
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
        case IDC_USERINFO_WEB:
        case IDC_USERINFO_SMPP:
        case IDC_USERINFO_SPEED:
        case IDC_USERINFO_ACCEPT:
        case IDC_USERINFO_DEFAULTLIMITS:
        case IDC_USERINFO_CREDIT:
          if (HIWORD(wParam) == BN_CLICKED) ApplyEnables(dlg);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
}  // namespace

bool EditUserRecord(HWND owner, HANDLE store, char* record, bool nameFixed) {
  Editor ed{store, record, nameFixed, DecodeUserRecord(std::string_view(record, USER_RECORD_SIZE)), {}};
  return DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_USERINFO", owner, EditorProc, (LPARAM)&ed) == IDOK;
}
}  // namespace tarvex::users
