#include "tests/support/controls.h"

#include "tests/support/window_driver.h"

namespace tarvex::test {
void SetText(HWND dlg, int id, const std::string& text) {
  SendMessageA(GetDlgItem(dlg, id), WM_SETTEXT, 0, (LPARAM)text.c_str());
}

std::string GetText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  int n = GetWindowTextLengthA(c);
  std::string s((size_t)n + 1, '\0');
  GetWindowTextA(c, s.data(), n + 1);
  s.resize((size_t)n);
  return s;
}

void Click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A button takes a click only once it is on screen.
  PumpFor(2000, [&] { return IsWindowVisible(control) != FALSE; });
  SendMessageA(control, BM_CLICK, 0, 0);
}

void PostClick(HWND dlg, int id) { PostMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void SetCheck(HWND dlg, int id, bool on) {
  if (Checked(dlg, id) != on) Click(dlg, id);
}

std::vector<std::string> ListItems(HWND dlg, int id) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dlg, id);
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // Wide, then converted: Wine 8's ANSI LB_GETTEXT never returns for
    // items of some hundred characters (seen with 928).
    LRESULT len = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0);
    std::wstring w((size_t)len + 1, L'\0');
    len = SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)w.data());
    w.resize(len > 0 ? (size_t)len : 0);
    int bytes = WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), s.data(), bytes, nullptr, nullptr);
    out.push_back(s);
  }
  return out;
}
}  // namespace tarvex::test
