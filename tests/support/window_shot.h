// Pictures of dialogs for `make screenshots`: when TARVEX_SHOT_DIR names a
// directory, the window is saved there as NAME.bmp; otherwise nothing
// happens, so tests that take pictures run the same either way.
//
//   SaveWindowShot(dialog, "userinfo");  // TARVEX_SHOT_DIR=Z:\tmp\shots
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::test {
void SaveWindowShot(HWND window, const std::string& name);
}  // namespace tarvex::test
