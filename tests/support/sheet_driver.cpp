#include "tests/support/sheet_driver.h"

#include <commctrl.h>
#include <prsht.h>

#include "app/caption.h"
#include "app/page.h"
#include "app/msgbox.h"

namespace tarvex::test {
namespace {
const std::function<void(HWND)>* g_drive = nullptr;
bool g_leftOpen = false;

BOOL CALLBACK FindSheet(HWND w, LPARAM out) {
  char text[128] = {};
  GetWindowTextA(w, text, sizeof text);
  if (std::string(text) == kAppCaption) {
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND sheet = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSheet, reinterpret_cast<LPARAM>(&sheet));
  if (!sheet) return;
  (*g_drive)(sheet);
  if (CurrentPage(sheet)) {
    // The test failed to close it: leave with Yes to every question.
    g_leftOpen = true;
    SetMessageBoxHook([](const MessageBoxCall&) { return IDYES; });
    SetUnsavedChanges(false);
    PressButton(sheet, PSBTN_CANCEL);
    SetMessageBoxHook(nullptr);
  }
}
}  // namespace

bool DriveSheet(const PageTable& table, const std::function<void(HWND)>& drive) {
  g_drive = &drive;
  g_leftOpen = false;
  SetTimer(nullptr, 0, 50, OnTimer);
  RunPropertySheet(table, nullptr);
  g_drive = nullptr;
  return !g_leftOpen;
}

void PumpFor(unsigned ms, const std::function<bool()>& done) {
  DWORD end = GetTickCount() + ms;
  while ((LONG)(end - GetTickCount()) > 0) {
    if (done && done()) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}

std::vector<std::string> TabTitles(HWND sheet) {
  std::vector<std::string> titles;
  HWND tab = PropSheet_GetTabControl(sheet);
  int n = TabCtrl_GetItemCount(tab);
  for (int i = 0; i < n; ++i) {
    char text[128] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    titles.emplace_back(text);
  }
  return titles;
}

HWND CurrentPage(HWND sheet) { return IsWindow(sheet) ? PropSheet_GetCurrentPageHwnd(sheet) : nullptr; }

void PressButton(HWND sheet, int psbtn) {
  PropSheet_PressButton(sheet, psbtn);
  PumpFor(100);
}

HWND ShowPage(HWND sheet, int index) {
  PropSheet_SetCurSel(sheet, nullptr, index);
  PumpFor(50);
  return CurrentPage(sheet);
}

void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }
}  // namespace tarvex::test
