#include "tests/support/modal_driver.h"

#include <string>

namespace tarvex::test {
namespace {
struct Pending {
  const char* title;
  const std::function<void(HWND)>* act;
  bool found;
  int ticks;
};
Pending* g_pending = nullptr;

BOOL CALLBACK FindTitled(HWND w, LPARAM out) {
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  if (IsWindowVisible(w) && g_pending && std::string(text) == g_pending->title) {
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (!g_pending) {
    KillTimer(nullptr, id);
    return;
  }
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindTitled, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) {
    // give up after ~5 s: whatever was meant to open did not
    if (++g_pending->ticks > 100) KillTimer(nullptr, id);
    return;
  }
  KillTimer(nullptr, id);
  g_pending->found = true;
  (*g_pending->act)(dialog);
  // an ended dialog is hidden at once and destroyed later
  if (IsWindow(dialog) && IsWindowVisible(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}
}  // namespace

bool DriveModal(const std::function<void()>& open, const char* title, const std::function<void(HWND)>& act) {
  Pending p{title, &act, false, 0};
  Pending* outer = g_pending;  // a dialog driven from inside another's act
  g_pending = &p;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, OnTimer);
  open();
  KillTimer(nullptr, timer);
  g_pending = outer;
  return p.found;
}

bool ClickAndDrive(HWND owner, int buttonId, const char* title, const std::function<void(HWND)>& act) {
  return DriveModal([&] { SendDlgItemMessageA(owner, buttonId, BM_CLICK, 0, 0); }, title, act);
}
}  // namespace tarvex::test
