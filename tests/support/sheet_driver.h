// Drives the modal property sheet from inside its own message loop: a thread
// timer fires once the sheet runs and hands the sheet window to the test,
// which presses buttons and pumps messages as a user would. The production
// path (PropertySheetA, modal) is the one under test.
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

// Dispatches this thread's messages for about `ms` milliseconds (real time),
// or until `done` answers true.
void PumpFor(unsigned ms, const std::function<bool()>& done = {});

std::vector<std::string> TabTitles(HWND sheet);
// The page shown, or null once the sheet has been closed.
HWND CurrentPage(HWND sheet);
void PressSheetButton(HWND sheet, int psbtn);  // PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW
// Makes the page at `index` the current one (creating it) and returns it.
HWND ShowPage(HWND sheet, int index);
void Click(HWND dialog, int id);  // BM_CLICK once the control is shown
}  // namespace tarvex::test
