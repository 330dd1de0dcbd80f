// The program's modal property sheet (PropertySheetA, the production path)
// run under the window driver, and what a user does on a sheet.
//
//   size_t ran = DriveSheetSteps(ProgramPages(), {
//       [](HWND sheet) { Click(ShowPage(sheet, 1), IDC_MODEMS_ADD); },
//       [](HWND sheet) { PressSheetButton(sheet, PSBTN_OK); }});
//   EXPECT_EQ(ran, 2u);  // 3: the sheet outlived the steps and was closed
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/sheet.h"

namespace tarvex::test {
using SheetStep = std::function<void(HWND sheet)>;
// Runs the sheet with `table` and the steps one after another, each from a
// fresh pass of the sheet's own loop. Returns how many steps ran before the
// sheet closed; a sheet still open after the last step is closed by force
// (every question answered Yes) and the result is steps.size() + 1.
size_t DriveSheetSteps(const PageTable& table, const std::vector<SheetStep>& steps);
// One step that should close the sheet: true when it did.
bool DriveSheet(const PageTable& table, const SheetStep& drive);

std::vector<std::string> TabTitles(HWND sheet);
// The page shown, or null once the sheet has been closed.
HWND CurrentPage(HWND sheet);
void PressSheetButton(HWND sheet, int psbtn);  // PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW
// Makes the page at `index` the current one (creating it) and returns it.
HWND ShowPage(HWND sheet, int index);
}  // namespace tarvex::test
