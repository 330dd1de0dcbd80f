#include "tests/support/message_viewer_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/process_setup.h"

namespace tarvex::test {
namespace {
FILETIME MinutesAgo(int minutes) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= (ULONGLONG)minutes * 60 * 10000000;
  return FILETIME{t.LowPart, t.HighPart};
}

void MakeDirs(const std::string& path) {
  for (size_t i = 3; i < path.size(); ++i)
    if (path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

HWND List(HWND dialog) { return GetDlgItem(dialog, 101); }

std::string ItemText(HWND list, int item, int column) {
  char buf[8192] = {};
  LVITEMA it = {};
  it.iSubItem = column;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(list, LVM_GETITEMTEXTA, item, (LPARAM)&it);
  return buf;
}
}  // namespace

MessageDirs::MessageDirs() {
  PrepareOnce();
  queue = root.path() + "Q\\";
  smsIn = root.path() + "SMS-IN\\";
  mmsIn = root.path() + "MMS-IN\\";
  for (const std::string* d : {&queue, &smsIn, &mmsIn}) CreateDirectoryA(d->c_str(), nullptr);
  WriteIni("[PELDOR]\r\nQDir=" + queue + "\r\nSmsInDir=" + smsIn + "\r\nMMSDir=" + mmsIn + "\r\n");
}

void WriteAgedFile(const std::string& path, const std::string& content, int minutesAgo) {
  MakeDirs(path);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD put = 0;
  WriteFile(h, content.data(), (DWORD)content.size(), &put, nullptr);
  FILETIME t = MinutesAgo(minutesAgo);
  SetFileTime(h, &t, &t, &t);
  CloseHandle(h);
}

void SetDirectoryAge(const std::string& dir, int minutesAgo) {
  MakeDirs(WithBackslash(dir));
  HANDLE h = CreateFileA(dir.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << dir;
  FILETIME t = MinutesAgo(minutesAgo);
  SetFileTime(h, &t, &t, &t);
  CloseHandle(h);
}

Rows ListRows(HWND dialog) {
  HWND list = List(dialog);
  HWND header = (HWND)SendMessageA(list, LVM_GETHEADER, 0, 0);
  int columns = (int)SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
  int items = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  Rows rows;
  for (int i = 0; i < items; ++i) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c) row.push_back(ItemText(list, i, c));
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> ListColumn(HWND dialog, int column) {
  std::vector<std::string> out;
  for (const auto& row : ListRows(dialog)) out.push_back(row.at(column));
  return out;
}

std::vector<int> SelectedRows(HWND dialog) {
  std::vector<int> out;
  HWND list = List(dialog);
  for (int i = -1; (i = (int)SendMessageA(list, LVM_GETNEXTITEM, i, LVNI_SELECTED)) >= 0;) out.push_back(i);
  return out;
}

void SelectRows(HWND dialog, const std::vector<int>& rows) {
  HWND list = List(dialog);
  LVITEMA it = {};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&it);
  for (int r : rows) {
    it.state = LVIS_SELECTED;
    it.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, r, (LPARAM)&it);
  }
}

std::vector<std::string> ColumnTitles(HWND dialog) {
  std::vector<std::string> out;
  HWND list = List(dialog);
  for (int c = 0;; ++c) {
    char buf[64] = {};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = sizeof buf;
    if (!SendMessageA(list, LVM_GETCOLUMNA, c, (LPARAM)&col)) break;
    out.push_back(buf);
  }
  return out;
}

void ClickColumn(HWND dialog, int column) {
  HWND header = (HWND)SendMessageA(List(dialog), LVM_GETHEADER, 0, 0);
  RECT r = {};
  SendMessageA(header, HDM_GETITEMRECT, column, (LPARAM)&r);
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(header, WM_LBUTTONUP, 0, at);
}

namespace {
HWND Button(HWND dialog, int id) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (GetDlgCtrlID(c) == id && lstrcmpiA(cls, "Button") == 0) return c;
  }
  ADD_FAILURE() << "no button " << id;
  return nullptr;
}
}  // namespace

void ClickButton(HWND dialog, int id) { SendMessageA(Button(dialog, id), BM_CLICK, 0, 0); }
void PostClickButton(HWND dialog, int id) { PostMessageA(Button(dialog, id), BM_CLICK, 0, 0); }

LaunchRecorder::LaunchRecorder() {
  SetFileLaunchHook([this](FileLaunch kind, const std::string& path) { launches.emplace_back(kind, path); });
}
LaunchRecorder::~LaunchRecorder() { SetFileLaunchHook({}); }
}  // namespace tarvex::test
