#include "users/dialog_smppclients.h"

#include <cstring>
#include <string>
#include <vector>

#include "win/config.h"
#include "contracts/userstore.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "dialogs/DIALOG_SMPPCLIENTS.h"
#include "users/controls.h"
#include "users/dialog_userinfo.h"
#include "users/dialog_userstats.h"
#include "users/smpp_sessions.h"
#include "users/user_files.h"
#include "users/user_record.h"

namespace tarvex {
namespace {
using namespace tarvex::users;

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 5000;
constexpr char kSuspended[] =
    "SMPP access disabled for account.\r\nCredit balance for account reset.\r\n\r\nNo more messages may be "
    "submitted by this user, but it may take up to 60 seconds to complete disconnection.\r\n\r\nTo re-enable "
    "account, edit user from SMS Users page.";

struct Sessions {
  std::vector<std::string> live;  // flag file names of live sessions at the last refresh
};

Sessions* Of(HWND dlg) { return reinterpret_cast<Sessions*>(GetWindowLongPtrA(dlg, DWLP_USER)); }
HWND List(HWND dlg) { return GetDlgItem(dlg, IDC_SMPPCLIENTS_LIST); }

std::string ItemAt(HWND dlg, int index) {
  LRESULT len = SendMessageA(List(dlg), LB_GETTEXTLEN, (WPARAM)index, 0);
  if (len == LB_ERR) return {};
  std::string s((size_t)len + 1, '\0');
  SendMessageA(List(dlg), LB_GETTEXT, (WPARAM)index, (LPARAM)s.data());
  s.resize((size_t)len);
  return s;
}

std::vector<std::string> Items(HWND dlg) {
  std::vector<std::string> out;
  for (int i = 0, n = (int)SendMessageA(List(dlg), LB_GETCOUNT, 0, 0); i < n; ++i) out.push_back(ItemAt(dlg, i));
  return out;
}

std::string SelectedUser(HWND dlg) {
  LRESULT sel = SendMessageA(List(dlg), LB_GETCURSEL, 0, 0);
  return sel == LB_ERR ? std::string() : EntryUser(ItemAt(dlg, (int)sel));
}

// Tries to delete every flag file: the gateway holds the files of live
// sessions open, so only those stay. Returns the names that stayed.
std::vector<std::string> LiveFlagFiles() {
  std::string dir = PrivateDataDir() + "SMPPData\\ActiveUsers\\";
  std::vector<std::string> live;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*.FLG").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return live;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string name = fd.cFileName;
    // a short 8.3 name can match a longer extension
    if (name.size() < 4 || !EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".FLG")) continue;
    std::string path = dir + name;
    if (DeleteFileA(path.c_str()) || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    live.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return live;
}

// The account of a user named in a flag file, looked up in the store: only
// the stored name is ever used for the user's files.
bool FindAccount(HANDLE store, const std::string& user, char* record) {
  return !user.empty() && SMSFindUserRecord(store, user.c_str(), record);
}

std::string StoredName(const std::string& user) {
  HANDLE store = nullptr;
  if (!SMSOpenUserFile(&store, GENERIC_READ)) return {};
  char record[USER_RECORD_SIZE];
  std::string name = FindAccount(store, user, record) ? RecordUserName(std::string_view(record, USER_RECORD_SIZE)) : "";
  SMSCloseUserFile(store);
  return name;
}

void ShowDetail(HWND dlg) {
  std::string user = SelectedUser(dlg);
  std::string text;
  if (!user.empty()) {
    std::string stored = StoredName(user);
    QuotaCounts q = stored.empty() ? QuotaCounts{} : ReadQuota(stored);
    text = DetailText(user, q.today, q.month, Of(dlg)->live);
  }
  SetItemText(dlg, IDC_SMPPCLIENTS_DETAIL, text);
}

void Refresh(HWND dlg) {
  HWND list = List(dlg);
  LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  std::string remembered;
  if (sel != LB_ERR) {
    std::string text = ItemAt(dlg, (int)sel);
    remembered = text.substr(0, text.find('\t') == std::string::npos ? text.size() : text.find('\t') + 1);
  }

  Of(dlg)->live = LiveFlagFiles();
  std::vector<std::string> gathered = GatherEntries(Of(dlg)->live);
  ListSync plan = PlanListSync(Items(dlg), gathered);
  if (!plan.Changed()) return;

  std::vector<std::string> add = plan.additions;
  for (int i = (int)plan.actions.size() - 1; i >= 0; --i) {
    if (plan.actions[(size_t)i] == ListSync::Keep) continue;
    SendMessageA(list, LB_DELETESTRING, (WPARAM)i, 0);
    if (plan.actions[(size_t)i] == ListSync::Replace) add.push_back(plan.replacements[(size_t)i]);
  }
  for (const std::string& text : add) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  if (!remembered.empty()) {
    LRESULT again = SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)remembered.c_str());
    SendMessageA(list, LB_SETCURSEL, again == LB_ERR ? (WPARAM)-1 : (WPARAM)again, 0);
  }
  ShowDetail(dlg);
}

void OnStats(HWND dlg) {
  std::string user = SelectedUser(dlg);
  if (user.empty()) return;
  OpenUserStats(dlg, StoredName(user));
}

void OnEdit(HWND dlg) {
  std::string user = SelectedUser(dlg);
  HANDLE store = nullptr;
  if (user.empty() || !SMSOpenUserFile(&store, GENERIC_READ | GENERIC_WRITE)) return;
  char record[USER_RECORD_SIZE];
  if (FindAccount(store, user, record)) {
    char edited[USER_RECORD_SIZE];
    std::memcpy(edited, record, sizeof edited);
    if (EditUserRecord(dlg, store, edited, true)) {
      std::memcpy(edited, record, kNameField.width);  // stored under the name it had
      SMSAddUser(store, edited);
    }
  }
  SMSCloseUserFile(store);
  ShowDetail(dlg);
}

void OnSuspend(HWND dlg) {
  std::string user = SelectedUser(dlg);
  HANDLE store = nullptr;
  if (user.empty() || !SMSOpenUserFile(&store, GENERIC_READ | GENERIC_WRITE)) return;
  char record[USER_RECORD_SIZE];
  if (FindAccount(store, user, record)) {
    record[kSmppLoginAt] = 0;
    SMSAddUser(store, record);
    ResetCreditFile(RecordUserName(std::string_view(record, USER_RECORD_SIZE)));
    AppMessageBox(dlg, kSuspended, MB_OK | MB_ICONINFORMATION);
  }
  SMSCloseUserFile(store);
}

INT_PTR CALLBACK SessionsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR) new Sessions);
      INT tab = 100;
      SendMessageA(List(dlg), LB_SETTABSTOPS, 1, (LPARAM)&tab);
      Refresh(dlg);
      SetTimer(dlg, kRefreshTimer, kRefreshMs, nullptr);
      return TRUE;
    }
    case WM_TIMER:
      if (wParam != kRefreshTimer) return FALSE;
      Refresh(dlg);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dlg, kRefreshTimer);
      delete Of(dlg);
      SetWindowLongPtrA(dlg, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_SMPPCLIENTS_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) ShowDetail(dlg);
          return TRUE;
        case IDC_SMPPCLIENTS_STATS:
          OnStats(dlg);
          return TRUE;
        case IDC_SMPPCLIENTS_EDIT:
          OnEdit(dlg);
          return TRUE;
        case IDC_SMPPCLIENTS_SUSPEND:
          OnSuspend(dlg);
          return TRUE;
        case IDOK:
        case IDCANCEL:
          EndDialog(dlg, LOWORD(wParam));
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
}  // namespace

void OpenSmppClientsDialog(HWND owner) {
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SMPPCLIENTS", owner, SessionsProc, 0);
}
}  // namespace tarvex
