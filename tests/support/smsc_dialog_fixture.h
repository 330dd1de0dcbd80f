// A fixture for the tests of the connection type dialogs: the SMSC page in
// a test sheet, a dialog driver, and the page's list and buttons.
//
// Usage:
//   class UcpDialog : public tarvex::test::SmscDialogTest {};
//   TEST_F(UcpDialog, X) {
//     WriteIni("[PELDOR]\r\n");
//     Open();
//     AddNew(IDC_SMSCTYPE_UCP, "UCP/EMI Connection", [](HWND d) { ... });
//     EXPECT_EQ(Entries().size(), 1u);
//   }
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_sheet.h"
#include "tests/support/window_driver.h"

namespace tarvex::test {
class SmscDialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The SMSC page (and the Debug page) in a test sheet; PELDOR.INI as it stands.
  void Open();
  // Add: the type chooser answers `typeButton`, then `fill` edits the dialog
  // captioned `caption` and OK is pressed.
  void AddNew(int typeButton, const std::string& caption, std::function<void(HWND)> fill);
  void QueueAdd(int typeButton, const std::string& caption, std::function<void(HWND)> fill);
  // Properties of entry 0: `edit` runs in the dialog, then OK is pressed;
  // `after`, when given, runs in the dialog if it is still open after that
  // (it must close it).
  void EditFirst(const std::string& caption, std::function<void(HWND)> edit,
                 std::function<void(HWND)> after = nullptr);
  // Test of an entry (the page's Test button).
  void TestEntry(int index);
  std::vector<std::string> Entries();

  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
  WindowDriver driver_;
};

// The pending items of a list entry after the display text and the name.
std::string PendingOf(const std::string& entry);
}  // namespace tarvex::test
