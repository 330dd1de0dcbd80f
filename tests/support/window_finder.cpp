#include "tests/support/window_finder.h"

namespace tarvex::test {
namespace {
struct Search {
  const std::string* caption;
  DWORD pid;
  HWND found;
};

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

BOOL CALLBACK Visit(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  if (!IsWindowVisible(w) || ClassOf(w) != "#32770" || TextOf(w) != *s->caption) return TRUE;
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (s->pid && owner != s->pid) return TRUE;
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

HWND FindDialog(const std::string& caption, DWORD pid) {
  Search s{&caption, pid, nullptr};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
  return s.found;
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
}  // namespace tarvex::test
