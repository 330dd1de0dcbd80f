// A modeless property sheet holding the given pages, for tests of one page
// without the program's whole sheet; destroyed with this object.
//
//   TestSheet sheet({{"DIALOG_MODEMS", tarvex::SmscPageProc}});
//   HWND page = sheet.Page(0);
//   SetText(page, IDC_X, "1");
//   EXPECT_TRUE(sheet.Apply());
#pragma once
#include <windows.h>

#include <initializer_list>

namespace tarvex::test {
class TestSheet {
 public:
  struct PageTemplate {
    const char* templateName;
    DLGPROC proc;
  };
  explicit TestSheet(std::initializer_list<PageTemplate> pages);
  ~TestSheet();
  TestSheet(const TestSheet&) = delete;
  TestSheet& operator=(const TestSheet&) = delete;
  HWND sheet() const { return sheet_; }
  HWND Page(int index) const;
  bool Apply();  // PSM_APPLY: true when every page accepted

 private:
  HWND sheet_ = nullptr;
};
}  // namespace tarvex::test
