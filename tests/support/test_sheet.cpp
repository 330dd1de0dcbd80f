#include "tests/support/test_sheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <vector>

namespace tarvex::test {
TestSheet::TestSheet(std::initializer_list<PageTemplate> pages) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  std::vector<PROPSHEETPAGEA> psp;
  for (const PageTemplate& p : pages) {
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.hInstance = GetModuleHandleA(nullptr);
    page.pszTemplate = p.templateName;
    page.pfnDlgProc = p.proc;
    psp.push_back(page);
  }
  PROPSHEETHEADERA h = {};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
  h.pszCaption = "Test";
  h.nPages = (UINT)psp.size();
  h.ppsp = psp.data();
  sheet_ = (HWND)PropertySheetA(&h);
}

TestSheet::~TestSheet() {
  if (sheet_) DestroyWindow(sheet_);
}

HWND TestSheet::Page(int index) const { return PropSheet_IndexToHwnd(sheet_, index); }

bool TestSheet::Apply() { return SendMessageA(sheet_, PSM_APPLY, 0, 0) != FALSE; }
}  // namespace tarvex::test
