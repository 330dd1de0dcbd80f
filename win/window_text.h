// Text of windows, list boxes and combo boxes as std::string, and the
// set-if-changed writes that keep a refreshed page from flickering.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
std::string WindowText(HWND window);
std::string DialogItemText(HWND dialog, int id);
// At most `maxChars` characters of it: what a field limited to that hands over.
std::string DialogItemText(HWND dialog, int id, size_t maxChars);
// "" when the index is out of range.
std::string ListBoxItemText(HWND list, int index);
std::string ComboItemText(HWND combo, int index);

// Each writes only when the control does not already show the value.
// SetTextIfChanged tells whether it wrote.
bool SetTextIfChanged(HWND window, const std::string& text);
void SetCheckIfChanged(HWND dialog, int id, bool checked);
void SetEnabledIfChanged(HWND dialog, int id, bool enabled);
}  // namespace tarvex
