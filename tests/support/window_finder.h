// Finds and drives the real windows of another process, as a person would:
// message boxes by caption, their text, their buttons.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::test {
// A visible top-level dialog (class "#32770") with this caption, owned by
// process `pid` (0: any process); nullptr when none.
HWND FindDialog(const std::string& caption, DWORD pid = 0);
// The message text of a message box: its static control that is not an icon.
std::string MessageBoxText(HWND box);
// Presses the button with this id (IDOK, IDYES ...); false when the box has none.
bool PressButton(HWND dialog, int id);
}  // namespace tarvex::test
