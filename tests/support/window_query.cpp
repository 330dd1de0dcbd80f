#include "tests/support/window_query.h"

#include <commctrl.h>
#include <prsht.h>

namespace tarvex::test {
namespace {
std::string ClassOf(HWND w) {
  char buf[64] = {};
  GetClassNameA(w, buf, sizeof buf);
  return buf;
}

std::string TextOf(HWND w) {
  int n = GetWindowTextLengthA(w);
  std::string s(n + 1, '\0');
  n = GetWindowTextA(w, s.data(), n + 1);
  s.resize(n > 0 ? n : 0);
  return s;
}

struct Search {
  const WindowQuery* query;
  HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  const WindowQuery& q = *s->query;
  DWORD pid = ProcessOf(w);
  if ((q.pid && pid != q.pid) || (q.notPid && pid == q.notPid)) return TRUE;
  if (!IsWindowVisible(w) || TextOf(w) != q.caption) return TRUE;
  if (!q.className.empty() && ClassOf(w) != q.className) return TRUE;
  s->found = w;
  return FALSE;
}

BOOL CALLBACK VisitStatic(HWND w, LPARAM p) {
  if (ClassOf(w) != "Static" || (GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return TRUE;
  std::string text = TextOf(w);
  if (text.empty()) return TRUE;
  *reinterpret_cast<std::string*>(p) = text;
  return FALSE;
}
}  // namespace

HWND FindTopWindow(const WindowQuery& query, DWORD waitMs) {
  DWORD end = GetTickCount() + waitMs;
  for (;;) {
    Search s{&query, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    if (s.found || (LONG)(end - GetTickCount()) <= 0) return s.found;
    Sleep(50);
  }
}

DWORD ProcessOf(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid;
}

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, VisitStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return false;
  // Posted: the box ends its modal loop in its own time.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

std::vector<std::string> RemoteTabTitles(HWND sheet) {
  std::vector<std::string> titles;
  HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  int n = (int)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(sheet));
  if (!process) return titles;
  // The item and its text buffer live in the program's memory.
  const SIZE_T textSize = 256;
  char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(TCITEMA) + textSize, MEM_COMMIT,
                                                   PAGE_READWRITE));
  for (int i = 0; remote && i < n; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = remote + sizeof(TCITEMA);
    item.cchTextMax = (int)textSize;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(remote));
    char text[256] = {};
    ReadProcessMemory(process, remote + sizeof(TCITEMA), text, sizeof text - 1, nullptr);
    titles.emplace_back(text);
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return titles;
}
}  // namespace tarvex::test
