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
// Runs the sheet with `table`; `drive` gets the sheet window and should close
// it. Returns false when the sheet was still open after `drive` (it is then
// closed by force, answering every question with Yes).
bool DriveSheet(const PageTable& table, const std::function<void(HWND sheet)>& drive);

// Dispatches this thread's messages for about `ms` milliseconds (real time),
// or until `done` answers true.
void PumpFor(unsigned ms, const std::function<bool()>& done = {});

std::vector<std::string> TabTitles(HWND sheet);
// The page shown, or null once the sheet has been closed.
HWND CurrentPage(HWND sheet);
void PressButton(HWND sheet, int psbtn);  // PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW
// Makes the page at `index` the current one (creating it) and returns it.
HWND ShowPage(HWND sheet, int index);
void Click(HWND dialog, int id);  // BM_CLICK
}  // namespace tarvex::test
