#include "tests/support/sheet_steps.h"

#include <commctrl.h>
#include <prsht.h>

#include "base/caption.h"
#include "tests/support/window_driver.h"
#include "win/msgbox.h"
#include "win/page.h"

namespace tarvex::test {
size_t DriveSheetSteps(const PageTable& table, const std::vector<SheetStep>& steps) {
  WindowDriver driver(100);
  for (const SheetStep& step : steps) driver.When(kAppCaption, step);
  // The steps are done and the sheet still runs: leave with Yes to every
  // question.
  driver.When(kAppCaption, [](HWND sheet) {
    SetMessageBoxHook([](const MessageBoxCall&) { return IDYES; });
    SetUnsavedChanges(false);
    PressSheetButton(sheet, PSBTN_CANCEL);
    SetMessageBoxHook(nullptr);
  });
  RunPropertySheet(table, nullptr);
  return driver.Ran();
}

bool DriveSheet(const PageTable& table, const SheetStep& drive) { return DriveSheetSteps(table, {drive}) == 1; }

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
}  // namespace tarvex::test
