#include "win/window_text.h"

namespace tarvex {
namespace {
// Both list kinds answer a length query, then copy the text with its zero.
std::string ListText(HWND list, UINT lengthMsg, UINT textMsg, int index) {
  LRESULT len = SendMessageA(list, lengthMsg, (WPARAM)index, 0);
  if (len < 0) return {};
  std::string s((size_t)len + 1, '\0');
  LRESULT got = SendMessageA(list, textMsg, (WPARAM)index, (LPARAM)s.data());
  s.resize(got >= 0 && got <= len ? (size_t)got : 0);
  return s;
}
}  // namespace

std::string WindowText(HWND window) {
  int len = GetWindowTextLengthA(window);
  if (len <= 0) return {};
  std::string s((size_t)len + 1, '\0');
  int got = GetWindowTextA(window, s.data(), len + 1);
  s.resize(got > 0 ? (size_t)got : 0);
  return s;
}

std::string DialogItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

std::string DialogItemText(HWND dialog, int id, size_t maxChars) {
  std::string text = DialogItemText(dialog, id);
  if (text.size() > maxChars) text.resize(maxChars);
  return text;
}

std::string ListBoxItemText(HWND list, int index) { return ListText(list, LB_GETTEXTLEN, LB_GETTEXT, index); }
std::string ComboItemText(HWND combo, int index) { return ListText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }

bool SetTextIfChanged(HWND window, const std::string& text) {
  if (WindowText(window) == text) return false;
  SetWindowTextA(window, text.c_str());
  return true;
}

void SetCheckIfChanged(HWND dialog, int id, bool checked) {
  UINT want = checked ? BST_CHECKED : BST_UNCHECKED;
  if (IsDlgButtonChecked(dialog, id) != want) CheckDlgButton(dialog, id, want);
}

void SetEnabledIfChanged(HWND dialog, int id, bool enabled) {
  HWND w = GetDlgItem(dialog, id);
  if ((IsWindowEnabled(w) != FALSE) != enabled) EnableWindow(w, enabled ? TRUE : FALSE);
}
}  // namespace tarvex
