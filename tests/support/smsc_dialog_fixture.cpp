#include "tests/support/smsc_dialog_fixture.h"

#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/process_setup.h"
#include "tests/support/test_sheet.h"

namespace tarvex::test {
void SmscDialogTest::SetUp() { PrepareOnce(); }

void SmscDialogTest::Open() {
  sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
      {"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
  page_ = sheet_->Page(0);
  ASSERT_NE(page_, nullptr);
}

void SmscDialogTest::QueueAdd(int typeButton, const std::string& caption, std::function<void(HWND)> fill) {
  driver_.When("SMSC Connection Type", [typeButton](HWND d) {
    Click(d, typeButton);
    PostClick(d, IDOK);
  });
  driver_.When(caption, [fill](HWND d) {
    fill(d);
    PostClick(d, IDOK);
  });
}

void SmscDialogTest::AddNew(int typeButton, const std::string& caption, std::function<void(HWND)> fill) {
  QueueAdd(typeButton, caption, std::move(fill));
  Click(page_, IDC_MODEMS_ADD);
}

void SmscDialogTest::EditFirst(const std::string& caption, std::function<void(HWND)> edit,
                               std::function<void(HWND)> after) {
  driver_.When(caption, [edit](HWND d) {
    edit(d);
    PostClick(d, IDOK);
  });
  if (after) driver_.When(caption, std::move(after));
  SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, 0, 0);
  Click(page_, IDC_MODEMS_PROPERTIES);
}

void SmscDialogTest::TestEntry(int index) {
  SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, (WPARAM)index, 0);
  Click(page_, IDC_MODEMS_TEST);
}

std::vector<std::string> SmscDialogTest::Entries() { return ListItems(page_, IDC_MODEMS_LIST); }

std::string PendingOf(const std::string& entry) {
  size_t first = entry.find('\t');
  if (first == std::string::npos) return "";
  size_t second = entry.find('\t', first + 1);
  return second == std::string::npos ? "" : entry.substr(second);
}
}  // namespace tarvex::test
