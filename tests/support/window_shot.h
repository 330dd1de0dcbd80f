// Saves a picture of a window as PNG (xwd and ImageMagick on the X display
// Wine draws on), for the screenshots a reviewer looks at. Only when the
// environment names a directory (TARVEX_SHOT_DIR, a Unix path); otherwise it
// does nothing and returns false.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::test {
bool SaveWindowShot(HWND window, const std::string& name);
}  // namespace tarvex::test
