#include "tests/support/sheet_driver.h"

#include <commctrl.h>
#include <prsht.h>

#include "base/caption.h"
#include "win/msgbox.h"
#include "win/page.h"

namespace tarvex::test {
namespace {
const std::vector<SheetStep>* g_steps = nullptr;
size_t g_next = 0;
bool g_busy = false;

BOOL CALLBACK FindSheet(HWND w, LPARAM out) {
  char text[128] = {};
  GetWindowTextA(w, text, sizeof text);
  if (std::string(text) == kAppCaption) {
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_busy || !g_steps) return;  // a step pumping messages itself
  HWND sheet = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSheet, reinterpret_cast<LPARAM>(&sheet));
  if (!sheet) return;
  g_busy = true;
  if (g_next < g_steps->size()) {
    (*g_steps)[g_next++](sheet);
  } else if (g_next == g_steps->size()) {
    // The steps are done and the sheet still runs: leave with Yes to every
    // question.
    ++g_next;
    SetMessageBoxHook([](const MessageBoxCall&) { return IDYES; });
    SetUnsavedChanges(false);
    PressSheetButton(sheet, PSBTN_CANCEL);
    SetMessageBoxHook(nullptr);
  }
  g_busy = false;
}
}  // namespace

size_t DriveSheetSteps(const PageTable& table, const std::vector<SheetStep>& steps) {
  g_steps = &steps;
  g_next = 0;
  g_busy = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 100, OnTimer);
  RunPropertySheet(table, nullptr);
  KillTimer(nullptr, timer);
  g_steps = nullptr;
  return g_next;
}

bool DriveSheet(const PageTable& table, const SheetStep& drive) { return DriveSheetSteps(table, {drive}) == 1; }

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

void PressSheetButton(HWND sheet, int psbtn) {
  PropSheet_PressButton(sheet, psbtn);
  PumpFor(100);
}

HWND ShowPage(HWND sheet, int index) {
  PropSheet_SetCurSel(sheet, nullptr, index);
  PumpFor(2000, [&] {
    HWND page = CurrentPage(sheet);
    return page && PropSheet_HwndToIndex(sheet, page) == index;
  });
  return CurrentPage(sheet);
}

void Click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A button takes a click only once it is on screen.
  PumpFor(2000, [&] { return IsWindowVisible(control) != FALSE; });
  SendMessageA(control, BM_CLICK, 0, 0);
}
}  // namespace tarvex::test
