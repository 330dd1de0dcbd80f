#include "users/dialog_smsusers.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/config.h"
#include "win/delete_tree.h"
#include "win/ini.h"
#include "contracts/userstore.h"
#include "win/msgbox.h"
#include "win/page.h"
#include "base/scramble.h"
#include "base/text.h"
#include "base/yesno.h"
#include "dialogs/DIALOG_SMSUSERS.h"
#include "users/controls.h"
#include "users/dialog_userinfo.h"
#include "users/dialog_userstats.h"
#include "users/user_form.h"
#include "users/user_name.h"
#include "users/user_record.h"

namespace tarvex {
namespace {
using namespace tarvex::users;

constexpr char kRoutingSection[] = "Inbound SMS Routing";
constexpr size_t kFullNameShown = 500;

struct UsersPage {
  HANDLE store = nullptr;
  int cachedIndex = -1;
  char cached[USER_RECORD_SIZE] = {};
  bool filling = false;
};

UsersPage* Of(HWND page) { return reinterpret_cast<UsersPage*>(GetWindowLongPtrA(page, DWLP_USER)); }
HWND List(HWND page) { return GetDlgItem(page, IDC_SMSUSERS_LIST); }
const std::string& Ini() { return App().iniPath; }

// The record at a list index, through the one-record cache.
const char* RecordAt(UsersPage& p, int index) {
  if (index < 0) return nullptr;
  if (index != p.cachedIndex) {
    if (!SMSGetUserRecord(p.store, index, p.cached)) {
      p.cachedIndex = -1;
      return nullptr;
    }
    p.cachedIndex = index;
  }
  return p.cached;
}

std::string NameOf(const char* record) { return RecordUserName(std::string_view(record, USER_RECORD_SIZE)); }

// Column 1 the user name, column 2 the full name.
std::string CellText(UsersPage& p, int index, int column) {
  const char* r = RecordAt(p, index);
  if (!r) return {};
  UserRecord u = DecodeUserRecord(std::string_view(r, USER_RECORD_SIZE));
  return column == 0 ? u.name : Truncate(u.fullName, kFullNameShown);
}

// Type-ahead: the first user whose name starts with the typed text; the
// record found is the one cached.
LRESULT FindFirst(UsersPage& p, const char* typed) {
  int found = SMSFindFirstUserRecord(p.store, typed, p.cached);
  p.cachedIndex = found;
  return found;
}

// The selected items in list order. The focused item answers at once; a
// search through a 100,000-item list's states is made only for several
// selected items, and stops at the last of them.
std::vector<int> SelectedItems(HWND page) {
  HWND list = List(page);
  int count = (int)SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0);
  std::vector<int> items;
  if (count <= 0) return items;
  int focused = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED | LVNI_SELECTED);
  if (count == 1 && focused >= 0) return {focused};
  for (int i = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); i >= 0;
       i = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) {
    items.push_back(i);
    if ((int)items.size() == count) break;
  }
  return items;
}

int FirstSelected(HWND page) {
  std::vector<int> items = SelectedItems(page);
  return items.empty() ? -1 : items.front();
}

// Selects and focuses one item. Only the items selected so far are cleared:
// clearing "all items" walks every item of a 100,000-user list.
void Select(HWND page, int index) {
  LVITEMA none = {};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  for (int i : SelectedItems(page)) SendMessageA(List(page), LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&none);
  if (index < 0) return;
  LVITEMA it = {};
  it.stateMask = it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(List(page), LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&it);
  SendMessageA(List(page), LVM_ENSUREVISIBLE, (WPARAM)index, FALSE);
}

// The list shows the store again. Setting the count costs a scroll-bar
// update (about 10 ms under Wine), so a change that keeps it, as a rename
// does, only repaints.
void Refresh(HWND page) {
  UsersPage& p = *Of(page);
  int count = SMSGetRecordCount(p.store);
  p.cachedIndex = -1;
  if (count != (int)SendMessageA(List(page), LVM_GETITEMCOUNT, 0, 0))
    SendMessageA(List(page), LVM_SETITEMCOUNT, (WPARAM)count, LVSICF_NOSCROLL);
  InvalidateRect(List(page), nullptr, FALSE);
}

// A user's directory is touched only when it is a plain entry directly below
// the users directory; a record holding any other name (one stored before
// names were checked) leaves the file system alone.
std::string DirectoryOf(const std::string& name) {
  return IsSafeUserName(name) ? WithBackslash(UsersDir()) + name : std::string();
}

// The legacy single web login becomes the first user of an empty store.
void MigrateLegacyLogin(UsersPage& p) {
  if (SMSGetRecordCount(p.store) != 0) return;
  UserRecord r;
  r.name = IniRead(Ini(), "PELDOR", "WebUserName", "", kNameMax + 1);
  if (r.name.empty()) return;
  r.password = Unscramble("pivoxel", IniRead(Ini(), "PELDOR", "WebPass"));
  r.fullName = r.name;
  std::string bytes = EncodeUserRecord(r);
  SMSAddUser(p.store, bytes.data());
  if (SMSGetRecordCount(p.store) > 0) {
    IniDeleteKey(Ini(), "PELDOR", "WebUserName");
    IniDeleteKey(Ini(), "PELDOR", "WebPass");
  }
}

void EnableLimits(HWND page) {
  bool on = Ticked(page, IDC_SMSUSERS_LIMITS);
  for (int id : {IDC_SMSUSERS_DAY_LABEL, IDC_SMSUSERS_DAY, IDC_SMSUSERS_MONTH_LABEL, IDC_SMSUSERS_MONTH})
    Enable(page, id, on);
  bool queues = Ticked(page, IDC_SMSUSERS_QUEUES);
  Enable(page, IDC_SMSUSERS_THRESHOLD_LABEL, queues);
  Enable(page, IDC_SMSUSERS_THRESHOLD, queues);
}

// Re-sends Enter to the list, which the dialog manager would otherwise
// take for the sheet's default button.
LRESULT CALLBACK ListKeys(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (msg == WM_GETDLGCODE && lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
  }
  return DefSubclassProc(list, msg, wParam, lParam);
}

void Load(HWND page) {
  UsersPage& p = *Of(page);
  p.filling = true;
  SMSOpenUserFile(&p.store, GENERIC_READ | GENERIC_WRITE);
  MigrateLegacyLogin(p);

  HWND list = List(page);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  RECT rc;
  GetClientRect(list, &rc);
  // half the list each, the vertical scroll bar's room left out so that no
  // horizontal one appears
  int half = (rc.right - rc.left - GetSystemMetrics(SM_CXVSCROLL)) / 2;
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNA col = {};
    col.mask = LVCF_WIDTH;
    col.cx = half;
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&col);
  }
  SetWindowSubclass(list, ListKeys, 1, 0);
  Refresh(page);
  if (SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) Select(page, 0);

  std::string day = IniRead(Ini(), "PELDOR", "DefaultMsgLimitPerDay");
  std::string month = IniRead(Ini(), "PELDOR", "DefaultMsgLimitPerMonth");
  Tick(page, IDC_SMSUSERS_LIMITS, !day.empty() && !month.empty());
  SetItemText(page, IDC_SMSUSERS_DAY, day);
  SetItemText(page, IDC_SMSUSERS_MONTH, month);
  Tick(page, IDC_SMSUSERS_QUEUES, IsYes(IniRead(Ini(), "PELDOR", "SeparateUserQueues", "Yes")));
  uint32_t threshold = LeadingNumber(IniRead(Ini(), "PELDOR", "UserQueueThreshold"));
  SetItemText(page, IDC_SMSUSERS_THRESHOLD, threshold ? std::to_string(threshold) : "Default");
  EnableLimits(page);
  p.filling = false;
}

void Save(HWND page) {
  if (Ticked(page, IDC_SMSUSERS_LIMITS)) {
    IniWriteNumberOrDelete(Ini(), "PELDOR", "DefaultMsgLimitPerDay", LeadingNumber(ItemText(page, IDC_SMSUSERS_DAY)));
    IniWriteNumberOrDelete(Ini(), "PELDOR", "DefaultMsgLimitPerMonth",
                           LeadingNumber(ItemText(page, IDC_SMSUSERS_MONTH)));
  } else {
    IniDeleteKey(Ini(), "PELDOR", "DefaultMsgLimitPerDay");
    IniDeleteKey(Ini(), "PELDOR", "DefaultMsgLimitPerMonth");
  }
  bool queues = Ticked(page, IDC_SMSUSERS_QUEUES);
  IniWrite(Ini(), "PELDOR", "SeparateUserQueues", YesNo(queues));
  if (queues)
    IniWriteNumberOrDelete(Ini(), "PELDOR", "UserQueueThreshold", LeadingNumber(ItemText(page, IDC_SMSUSERS_THRESHOLD)));
  else
    IniDeleteKey(Ini(), "PELDOR", "UserQueueThreshold");
}

void OnAdd(HWND page) {
  UsersPage& p = *Of(page);
  char record[USER_RECORD_SIZE] = {};
  if (!EditUserRecord(page, p.store, record)) return;
  SMSAddUser(p.store, record);
  Refresh(page);
  int index = SMSFindFirstUserRecord(p.store, NameOf(record).c_str(), nullptr);
  if (index >= 0) Select(page, index);
}

void OnEdit(HWND page) {
  UsersPage& p = *Of(page);
  const char* found = RecordAt(p, FirstSelected(page));
  if (!found) return;
  char record[USER_RECORD_SIZE];
  std::memcpy(record, found, USER_RECORD_SIZE);
  std::string oldName = NameOf(record);
  if (!EditUserRecord(page, p.store, record)) return;
  std::string newName = NameOf(record);
  if (NameChanged(oldName, newName)) {
    SMSDeleteUser(p.store, oldName.c_str());
    std::string from = DirectoryOf(oldName), to = DirectoryOf(newName);
    if (!from.empty() && !to.empty()) MoveFileA(from.c_str(), to.c_str());
    IniDeleteKey(Ini(), kRoutingSection, oldName.c_str());
  }
  SMSAddUser(p.store, record);
  Refresh(page);
}

void OnDelete(HWND page) {
  UsersPage& p = *Of(page);
  HWND list = List(page);
  UINT count = (UINT)SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0);
  if (count == 0) return;
  std::string question = count == 1 ? "Delete User?" : StrFormat("Delete %u users?", count);
  if (AppMessageBox(page, question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;

  std::vector<std::string> names;
  std::vector<int> selected = SelectedItems(page);
  int first = selected.empty() ? -1 : selected.front();
  for (int i : selected)
    if (const char* r = RecordAt(p, i)) names.push_back(NameOf(r));
  for (const std::string& name : names) {
    SMSDeleteUser(p.store, name.c_str());
    std::string dir = DirectoryOf(name);
    if (!dir.empty()) DeleteDirectoryTree(dir);
    IniDeleteKey(Ini(), kRoutingSection, name.c_str());
  }
  Refresh(page);
  int left = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  Select(page, left == 0 ? -1 : std::min(first, left - 1));
}

void OnStats(HWND page) {
  UsersPage& p = *Of(page);
  if (const char* r = RecordAt(p, FirstSelected(page))) OpenUserStats(page, NameOf(r));
}

INT_PTR OnNotify(HWND page, NMHDR* hdr, WPARAM wParam, LPARAM lParam) {
  UsersPage& p = *Of(page);
  if (hdr->idFrom == IDC_SMSUSERS_LIST) {
    switch (hdr->code) {
      case LVN_GETDISPINFOA: {
        auto* di = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        if (!(di->item.mask & LVIF_TEXT) || !di->item.pszText || di->item.cchTextMax <= 0) return TRUE;
        CopyToBuffer(di->item.pszText, (size_t)di->item.cchTextMax, CellText(p, di->item.iItem, di->item.iSubItem));
        return TRUE;
      }
      case LVN_GETDISPINFOW: {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if (!(di->item.mask & LVIF_TEXT) || !di->item.pszText || di->item.cchTextMax <= 0) return TRUE;
        std::string text = CellText(p, di->item.iItem, di->item.iSubItem);
        int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), di->item.pszText,
                                    di->item.cchTextMax - 1);
        di->item.pszText[n > 0 ? n : 0] = 0;
        return TRUE;
      }
      case LVN_ODFINDITEMA: {
        auto* fi = reinterpret_cast<NMLVFINDITEMA*>(lParam);
        bool text = (fi->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && fi->lvfi.psz;
        SetWindowLongPtrA(page, DWLP_MSGRESULT, text ? FindFirst(p, fi->lvfi.psz) : -1);
        return TRUE;
      }
      case LVN_ODFINDITEMW: {
        auto* fi = reinterpret_cast<NMLVFINDITEMW*>(lParam);
        LRESULT index = -1;
        if ((fi->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && fi->lvfi.psz) {
          char typed[256] = {};
          WideCharToMultiByte(CP_ACP, 0, fi->lvfi.psz, -1, typed, sizeof typed - 1, nullptr, nullptr);
          index = FindFirst(p, typed);
        }
        SetWindowLongPtrA(page, DWLP_MSGRESULT, index);
        return TRUE;
      }
      case NM_DBLCLK:
      case NM_RETURN:
        OnEdit(page);
        return TRUE;
      case LVN_KEYDOWN: {
        WORD key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
        if (key == VK_INSERT) OnAdd(page);
        else if (key == VK_DELETE) OnDelete(page);
        return TRUE;
      }
    }
    return FALSE;
  }
  switch (hdr->code) {
    case PSN_SETACTIVE:
      Refresh(page);
      SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
      return TRUE;
    case PSN_APPLY:
      Save(page);
      return FinishApply(page, true);
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, WM_NOTIFY, wParam, lParam, &result) ? result : FALSE;
}

bool OnCommand(HWND page, int id, int code) {
  switch (id) {
    case IDC_SMSUSERS_STATS:
      OnStats(page);
      return true;
    case IDC_SMSUSERS_EDIT:
      OnEdit(page);
      return true;
    case IDC_SMSUSERS_ADD:
      OnAdd(page);
      return true;
    case IDC_SMSUSERS_DELETE:
      OnDelete(page);
      return true;
    case IDC_SMSUSERS_LIMITS:
    case IDC_SMSUSERS_QUEUES:
      if (code != BN_CLICKED) return false;
      EnableLimits(page);
      if (!Of(page)->filling) PageChanged(page, true);
      return true;
    case IDC_SMSUSERS_DAY:
    case IDC_SMSUSERS_MONTH:
    case IDC_SMSUSERS_THRESHOLD:
      if (code != EN_CHANGE) return false;
      if (!Of(page)->filling) PageChanged(page, true);
      return true;
  }
  return false;
}
}  // namespace

INT_PTR CALLBACK UsersPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(page, DWLP_USER, (LONG_PTR) new UsersPage);
      Load(page);
      return TRUE;
    case WM_DESTROY:
      if (UsersPage* p = Of(page)) {
        RemoveWindowSubclass(List(page), ListKeys, 1);
        if (p->store) SMSCloseUserFile(p->store);
        delete p;
        SetWindowLongPtrA(page, DWLP_USER, 0);
      }
      return FALSE;
    case WM_COMMAND:
      if (!Of(page)) return FALSE;
      return OnCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      if (!Of(page)) return FALSE;
      return OnNotify(page, reinterpret_cast<NMHDR*>(lParam), wParam, lParam);
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
