// Small control helpers of the user dialogs (the same shapes as the SMSC
// dialogs' helpers, which live in that feature folder).
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::users {
inline std::string ItemText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  int len = GetWindowTextLengthA(c);
  std::string s((size_t)len + 1, '\0');
  int got = GetWindowTextA(c, s.data(), len + 1);
  s.resize(got > 0 ? (size_t)got : 0);
  return s;
}
// Rewrites the text only when it differs, so timer refreshes do not flicker.
inline void SetItemText(HWND dlg, int id, const std::string& text) {
  if (ItemText(dlg, id) != text) SetDlgItemTextA(dlg, id, text.c_str());
}
inline bool Ticked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
inline void Tick(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
inline void Enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }
}  // namespace tarvex::users
