#include "monitor/message_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "dialogs/DIALOG_SMSQ.h"
#include "monitor/list_entry.h"
#include "win/msgbox.h"

namespace tarvex {
bool MessageArray::Allocate() {
  entries = (char**)calloc(kMaxListEntries + 1, sizeof(char*));
  count = files = 0;
  return entries != nullptr;
}

void MessageArray::Free() {
  if (entries) {
    for (uint32_t i = 0; i < count; ++i) FreeListEntry(entries[i]);
    free(entries);
  }
  entries = nullptr;
  count = files = 0;
}

namespace {
class Locked {
 public:
  explicit Locked(ViewerState& s) : s_(s) { EnterCriticalSection(&s_.lock); }
  ~Locked() { LeaveCriticalSection(&s_.lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  ViewerState& s_;
};

const ViewerDescription* Viewer(HWND dialog) {
  return reinterpret_cast<const ViewerDescription*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_SMSQ_LIST); }

// Column c (1-based) shows string c of an entry (string 0 is the path).
void Sort(MessageArray& a, int8_t key) {
  if (!a.entries || a.count < 2 || key == 0) return;
  size_t column = (size_t)(key < 0 ? -key : key);
  auto less = [column, key](const char* x, const char* y) {
    int c = lstrcmpiA(ListEntryString(x, column), ListEntryString(y, column));
    return key > 0 ? c < 0 : c > 0;
  };
  std::sort(a.entries, a.entries + a.count, less);
}

std::string SelectedPath(HWND dialog, const ViewerState& s) {
  int i = (int)SendMessageA(List(dialog), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
  if (i < 0 || (uint32_t)i >= s.array.count) return {};
  return Truncate(s.array.entries[i], 249);
}

void SetItemState(HWND list, int item, UINT state, UINT mask) {
  LVITEMA it = {};
  it.stateMask = mask;
  it.state = state;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&it);
}

// Puts the selection back on the entry with `path`, or shows the first item.
void RestoreSelection(HWND dialog, const ViewerState& s, const std::string& path) {
  HWND list = List(dialog);
  SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (!path.empty()) {
    for (uint32_t i = 0; i < s.array.count; ++i) {
      if (lstrcmpiA(s.array.entries[i], path.c_str()) == 0) {
        SetItemState(list, (int)i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SendMessageA(list, LVM_ENSUREVISIBLE, i, FALSE);
        return;
      }
    }
  }
  if (s.array.count > 0) SendMessageA(list, LVM_ENSUREVISIBLE, 0, FALSE);
}

void RedrawAll(HWND dialog, const ViewerState& s) {
  if (s.array.count > 0) SendMessageA(List(dialog), LVM_REDRAWITEMS, 0, s.array.count - 1);
  InvalidateRect(List(dialog), nullptr, FALSE);
}

// Rewritten only when it changes, so the line never flickers.
void UpdateSummary(HWND dialog, const ViewerDescription& v) {
  std::string text = ViewerSummary(v.summaryPrefix, v.state->array.files, v.noneWord);
  char shown[256] = {};
  GetDlgItemTextA(dialog, IDC_SMSQ_SUMMARY, shown, sizeof shown);
  if (lstrcmpiA(shown, text.c_str()) != 0) SetDlgItemTextA(dialog, IDC_SMSQ_SUMMARY, text.c_str());
}

void SetColumns(HWND dialog, const ViewerDescription& v) {
  HWND list = List(dialog);
  RECT r;
  GetClientRect(list, &r);
  int sixth = (r.right - r.left) / 6;
  for (size_t i = 0; i < v.columns.size(); ++i) {
    LVCOLUMNA c = {};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = i + 1 < v.columns.size() ? sixth : r.right - r.left;
    c.pszText = const_cast<char*>(v.columns[i]);
    c.iSubItem = (int)i;
    SendMessageA(list, LVM_INSERTCOLUMNA, i, (LPARAM)&c);
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

// The dialog would take Enter for its default button (Close); in the list
// Enter means View, so the list asks for it.
LRESULT CALLBACK ListWantsEnter(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (msg == WM_GETDLGCODE && lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(list, ListWantsEnter, 0);
  return DefSubclassProc(list, msg, wParam, lParam);
}

void Open(HWND dialog, const ViewerDescription& v) {
  ViewerState& s = *v.state;
  if (!s.lockCreated) {
    InitializeCriticalSection(&s.lock);
    s.lockCreated = true;
  }
  SetWindowTextA(dialog, v.caption);
  SetColumns(dialog, v);
  SetWindowSubclass(List(dialog), ListWantsEnter, 0, 0);
  {
    Locked lock(s);
    s.array.Free();
    if (s.array.Allocate()) {
      v.scan(v.baseDir(), s.array);
      Sort(s.array, s.sortKey);
    }
    SendMessageA(List(dialog), LVM_SETITEMCOUNT, s.array.count, 0);
    RestoreSelection(dialog, s, {});
  }
  UpdateSummary(dialog, v);
  SetTimer(dialog, kRefreshTimer, kRefreshMs, nullptr);
}

void Refresh(HWND dialog, const ViewerDescription& v) {
  ViewerState& s = *v.state;
  HWND list = List(dialog);
  if (SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) >= 2) return;
  MessageArray fresh;
  if (!fresh.Allocate()) return;
  v.scan(v.baseDir(), fresh);
  Sort(fresh, s.sortKey);
  {
    Locked lock(s);
    if (SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) >= 2) {
      fresh.Free();
    } else {
      std::string selected = SelectedPath(dialog, s);
      MessageArray old = s.array;
      s.array = fresh;
      SendMessageA(list, LVM_SETITEMCOUNT, s.array.count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
      RedrawAll(dialog, s);
      RestoreSelection(dialog, s, selected);
      old.Free();
    }
  }
  UpdateSummary(dialog, v);
}

void SortByColumn(HWND dialog, const ViewerDescription& v, int subItem) {
  ViewerState& s = *v.state;
  Locked lock(s);
  if (s.array.count == 0) return;
  std::string selected = SelectedPath(dialog, s);
  int8_t column = (int8_t)(subItem + 1);
  s.sortKey = s.sortKey == column ? (int8_t)-column : column;
  Sort(s.array, s.sortKey);
  RedrawAll(dialog, s);
  RestoreSelection(dialog, s, selected);
}

void View(HWND dialog, const ViewerDescription& v) {
  SetFocus(List(dialog));
  std::string path;
  {
    Locked lock(*v.state);
    int i = (int)SendMessageA(List(dialog), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (i < 0 || (uint32_t)i >= v.state->array.count) return;
    path = v.state->array.entries[i];
  }
  v.view(dialog, v.baseDir(), path);
}

void Delete(HWND dialog, const ViewerDescription& v) {
  ViewerState& s = *v.state;
  HWND list = List(dialog);
  SetFocus(list);
  UINT selected;
  {
    Locked lock(s);
    selected = (UINT)SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0);
  }
  if (selected == 0) return;
  std::string question = selected == 1 ? "Delete Message?" : StrFormat("Delete %u messages?", selected);
  if (AppMessageBox(dialog, question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  std::string base = v.baseDir();
  Locked lock(s);
  for (;;) {
    int i = (int)SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (i < 0) break;
    if ((uint32_t)i < s.array.count) {
      v.remove(base, s.array.entries[i]);
      FreeListEntry(s.array.entries[i]);
      memmove(&s.array.entries[i], &s.array.entries[i + 1], (s.array.count - i - 1) * sizeof(char*));
      s.array.count -= 1;
    }
    // The item leaves the list at once, even while its file waits for the retry.
    SendMessageA(list, LVM_DELETEITEM, i, 0);
  }
}

BOOL Notify(HWND dialog, const ViewerDescription& v, NMHDR* hdr) {
  if (hdr->idFrom != IDC_SMSQ_LIST) return FALSE;
  switch (hdr->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
      if (!(info->item.mask & LVIF_TEXT)) return FALSE;
      ViewerState& s = *v.state;
      Locked lock(s);
      const char* text = "";
      if (info->item.iItem >= 0 && (uint32_t)info->item.iItem < s.array.count && info->item.iSubItem >= 0 &&
          (size_t)info->item.iSubItem < v.columns.size())
        text = ListEntryString(s.array.entries[info->item.iItem], (size_t)info->item.iSubItem + 1);
      CopyToBuffer(s.text, sizeof s.text, text);
      info->item.pszText = s.text;
      return TRUE;
    }
    case LVN_ODFINDITEMA:
      // Typing does not jump to an item.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, -1);
      return TRUE;
    case LVN_COLUMNCLICK:
      SortByColumn(dialog, v, reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
      return TRUE;
    case LVN_KEYDOWN: {
      WORD key = reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey;
      if (key == VK_RETURN) View(dialog, v);
      if (key == VK_DELETE) Delete(dialog, v);
      return TRUE;
    }
    case NM_DBLCLK:
      View(dialog, v);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

INT_PTR CALLBACK MessageListDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    Open(dialog, *Viewer(dialog));
    return TRUE;
  }
  const ViewerDescription* v = Viewer(dialog);
  if (!v) return FALSE;
  switch (msg) {
    case WM_TIMER:
      if (wParam == kRefreshTimer) Refresh(dialog, *v);
      return TRUE;
    case WM_NOTIFY:
      return Notify(dialog, *v, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_SMSQ_VIEW:
          View(dialog, *v);
          return TRUE;
        case IDC_SMSQ_DELETE:
          Delete(dialog, *v);
          return TRUE;
        case IDOK:
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY: {
      KillTimer(dialog, kRefreshTimer);
      ViewerState& s = *v->state;
      if (s.lockCreated) {
        DeleteCriticalSection(&s.lock);
        s.lockCreated = false;
      }
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR OpenMessageList(HWND owner, const ViewerDescription& viewer) {
  return DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SMSQ", owner, MessageListDialogProc, (LPARAM)&viewer);
}
}  // namespace tarvex
