#include "smsc/type_dialog.h"

#include "base/text.h"
#include "base/yesno.h"
#include "service/connection_name.h"
#include "smsc/connection_list.h"
#include "smsc/local_users.h"
#include "service/service_control.h"
#include "smsc/pending.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "win/window_text.h"

namespace tarvex::smsc {
namespace {
HWND g_page = nullptr;
constexpr int kPageList = 102;  // the SMSC page's list box
}  // namespace

void SetSmscPageWindow(HWND page) { g_page = page; }

static std::vector<ListEntry> ListedEntries() {
  std::vector<ListEntry> entries;
  if (!g_page) return entries;
  HWND list = GetDlgItem(g_page, kPageList);
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    entries.push_back(ParseListEntry(ListBoxItemText(list, (int)i)));
  }
  return entries;
}

std::vector<std::string> ListedConnectionNames() {
  std::vector<std::string> names;
  for (const ListEntry& e : ListedEntries()) names.push_back(e.name);
  return names;
}

std::string ControlText(HWND dlg, int id, size_t max) {
  return Truncate(DialogItemText(dlg, id), max);
}
void SetControlText(HWND dlg, int id, const std::string& text) { SetDlgItemTextA(dlg, id, text.c_str()); }
bool IsChecked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void SetChecked(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
void EnableControl(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }
void FocusControl(HWND dlg, int id) { SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, id), TRUE); }

SectionValues ReadConnectionSection(std::string_view connectionName) {
  if (connectionName.empty()) return SectionValues();
  return SectionValues(IniReadSection(App().iniPath, SectionNameFor(connectionName).c_str()));
}

TypeDialog::TypeDialog(std::string* buffer, std::string_view prefix, const CommonIds& ids)
    : buffer_(buffer), prefix_(prefix), ids_(ids) {}

void TypeDialog::Init(HWND dlg) {
  std::vector<std::string> users;
  HWND combo = GetDlgItem(dlg, ids_.localUser);
  if (LocalUserNames(&users)) {
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "(disabled)");
    for (const std::string& u : users) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)u.c_str());
  }
  SetChecked(dlg, ids_.anyTraffic, true);
  SetChecked(dlg, ids_.senderOverride, true);
  EnableControl(dlg, ids_.senderOverride, false);

  input_ = ParseDialogInput(*buffer_, prefix_);
  values_ = InitialValues(input_.pending, ReadConnectionSection(input_.name));
  if (!input_.name.empty()) {
    HostPort hp = SplitHostPort(input_.name, prefix_);
    SetControlText(dlg, ids_.host, hp.host);
    if (hp.port) SetControlText(dlg, ids_.port, std::to_string(hp.port));
  }
  std::string route = values_.Get("RouteName");
  SetControlText(dlg, ids_.routeName, route.empty() ? input_.name : route);
  SetControlText(dlg, ids_.user, values_.Get("UserName"));
  SetControlText(dlg, ids_.password, values_.Get("Password"));
  SetChecked(dlg, ids_.receive, IsYes(values_.Get("Receive")));
  SetChecked(dlg, ids_.mms, IsYes(values_.Get("ReceiveMMS")));
  std::string local = values_.Get("RouteLocal");
  if (!local.empty()) {
    LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      if (EqualsNoCase(ComboItemText(combo, (int)i), local)) {
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
        break;
      }
    }
  }
  std::string sender = values_.Get("SenderAddress");
  SetControlText(dlg, ids_.sender, sender);
  if (!sender.empty()) {
    EnableControl(dlg, ids_.senderOverride, true);
    std::string ov = values_.Get("SenderAddressOverride");
    SetChecked(dlg, ids_.senderOverride, ov.empty() || IsYes(ov));
  }
  SetChecked(dlg, ids_.anyTraffic, !IsYes(values_.Get("RoutePrefOnly")));
  routes_ = LoadRoutes(values_);
  HWND list = GetDlgItem(dlg, ids_.routes);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  for (const std::string& r : routes_) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)r.c_str());
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  UpdateReceiveControls(dlg);
}

void TypeDialog::UpdateReceiveControls(HWND dlg) const {
  bool receive = IsChecked(dlg, ids_.receive);
  EnableControl(dlg, ids_.localUser, receive);
  EnableControl(dlg, ids_.localUserLabel, receive);
  EnableControl(dlg, ids_.mms, receive);
  EnableControl(dlg, ids_.mmsSettings, receive && IsChecked(dlg, ids_.mms));
  if (ids_.receiveOnlyLabel) EnableControl(dlg, ids_.receiveOnlyLabel, receive);
  if (ids_.receiveOnly) EnableControl(dlg, ids_.receiveOnly, receive);
}

void TypeDialog::AddRecipient(HWND dlg) {
  size_t index = 0;
  std::string text = ControlText(dlg, ids_.recipient);
  switch (AddRoute(routes_, text, &index)) {
    case RouteAdd::Full:
      AppMessageBox(dlg, "Maximum entries in list", MB_OK | MB_ICONERROR);
      return;
    case RouteAdd::Empty:
      return;
    case RouteAdd::Added:
      SendDlgItemMessageA(dlg, ids_.routes, LB_ADDSTRING, 0, (LPARAM)text.c_str());
      break;
    case RouteAdd::AlreadyListed:
      break;
  }
  SendDlgItemMessageA(dlg, ids_.routes, LB_SETCURSEL, (WPARAM)index, 0);
  SetControlText(dlg, ids_.recipient, "");
}

void TypeDialog::RemoveRecipient(HWND dlg) {
  LRESULT sel = SendDlgItemMessageA(dlg, ids_.routes, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR || (size_t)sel >= routes_.size()) return;
  routes_.erase(routes_.begin() + sel);
  SendDlgItemMessageA(dlg, ids_.routes, LB_DELETESTRING, (WPARAM)sel, 0);
  if (!routes_.empty()) SendDlgItemMessageA(dlg, ids_.routes, LB_SETCURSEL, sel > 0 ? (WPARAM)(sel - 1) : 0, 0);
}

bool TypeDialog::OnCommand(HWND dlg, WORD id, WORD code) {
  if (id != 0 && (id == ids_.receive || id == ids_.mms)) {
    if (code == BN_CLICKED) UpdateReceiveControls(dlg);
    return true;
  }
  if (id == ids_.sender) {
    if (code == EN_CHANGE) EnableControl(dlg, ids_.senderOverride, GetWindowTextLengthA(GetDlgItem(dlg, id)) > 0);
    return true;
  }
  if (id == ids_.routeAdd && code == BN_CLICKED) {
    AddRecipient(dlg);
    return true;
  }
  if (id == ids_.routeRemove && code == BN_CLICKED) {
    RemoveRecipient(dlg);
    return true;
  }
  return false;
}

bool TypeDialog::CheckName(HWND dlg) {
  host_ = ControlText(dlg, ids_.host, kFieldMax);
  if (host_.empty()) {
    AppMessageBox(dlg, "Field is required", MB_OK | MB_ICONERROR);
    FocusControl(dlg, ids_.host);
    return false;
  }
  switch (CheckPort(ControlText(dlg, ids_.port, 64), &port_)) {
    case PortCheck::Empty:
      AppMessageBox(dlg, "Field is required", MB_OK | MB_ICONERROR);
      FocusControl(dlg, ids_.port);
      return false;
    case PortCheck::Invalid:
      AppMessageBox(dlg, "Invalid Port Number", MB_OK | MB_ICONERROR);
      FocusControl(dlg, ids_.port);
      return false;
    case PortCheck::Ok:
      break;
  }
  NameFrom(host_, port_);
  return true;
}

void TypeDialog::NameFrom(const std::string& host, unsigned port) {
  port_ = port;
  newName_ = UniqueConnectionName(prefix_, host, port, input_.name, ListedConnectionNames());
  host_ = SplitHostPort(newName_, prefix_).host;
}

bool TypeDialog::AskToTest(HWND dlg) const {
  if (input_.name.empty() || !IsServiceActive()) return true;
  return AppMessageBox(dlg, "Gateway service is active.  Do you wish to test the SMSC connection?",
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

CommonFields TypeDialog::ReadCommon(HWND dlg) const {
  CommonFields f;
  f.routeName = ControlText(dlg, ids_.routeName, kValueMax);
  f.userName = ControlText(dlg, ids_.user, kFieldMax);
  f.password = ControlText(dlg, ids_.password, kFieldMax);
  f.senderAddress = ControlText(dlg, ids_.sender, kValueMax);
  f.senderOverride = IsChecked(dlg, ids_.senderOverride);
  f.receive = IsChecked(dlg, ids_.receive);
  f.receiveMms = IsChecked(dlg, ids_.mms);
  f.anyTraffic = IsChecked(dlg, ids_.anyTraffic);
  LRESULT sel = SendDlgItemMessageA(dlg, ids_.localUser, CB_GETCURSEL, 0, 0);
  if (sel != CB_ERR && sel > 0) f.localUser = ComboItemText(GetDlgItem(dlg, ids_.localUser), (int)sel);
  return f;
}

ResultBuilder TypeDialog::StartResult() const {
  // Values equal to the file are left out only where Apply keeps the file's section.
  const bool inPlace = AppliedInPlace(newName_, FindPending(input_.pending, kSaveRoute), ListedEntries());
  return ResultBuilder(newName_, inPlace ? ReadConnectionSection(newName_) : SectionValues());
}

void TypeDialog::Finish(HWND dlg, ResultBuilder& result) {
  if (auto saved = FindPending(input_.pending, kSaveRoute)) result.Append(PendingItemText(kSaveRoute, *saved));
  // No cut at the page's nominal buffer size: a long routing list must reach Apply whole.
  *buffer_ = result.Text();
  EndDialog(dlg, 1);
}
}  // namespace tarvex::smsc
