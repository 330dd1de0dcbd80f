// The modal operator chooser: a list of names with OK and Cancel.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tarvex {
// Control ids of the chooser.
constexpr int kOperatorList = 100;
// Index of the chosen name, or -1 when cancelled.
int RunOperatorChooser(HWND owner, const std::vector<std::string>& names);
}  // namespace tarvex
