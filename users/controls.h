// Short names the user dialogs use for their controls, over the Win32 kit.
#pragma once
#include <windows.h>

#include <string>

#include "win/window_text.h"

namespace tarvex::users {
inline std::string ItemText(HWND dlg, int id) { return DialogItemText(dlg, id); }
// Rewrites the text only when it differs, so timer refreshes do not flicker.
inline void SetItemText(HWND dlg, int id, const std::string& text) { SetTextIfChanged(GetDlgItem(dlg, id), text); }
inline bool Ticked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
inline void Tick(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
inline void Enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }
}  // namespace tarvex::users
