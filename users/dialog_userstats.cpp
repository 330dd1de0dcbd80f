#include "users/dialog_userstats.h"

#include <vector>

#include "dialogs/DIALOG_USERSTATS.h"
#include "users/user_files.h"

namespace tarvex::users {
namespace {
INT_PTR CALLBACK StatsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(dlg, IDC_USERSTATS_LIST);
      INT tab = 130;
      SendMessageA(list, LB_SETTABSTOPS, 1, (LPARAM)&tab);
      const auto* lines = reinterpret_cast<const std::vector<std::string>*>(lParam);
      for (const std::string& line : *lines) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line.c_str());
      if (!lines->empty()) SendMessageA(list, LB_SETCURSEL, lines->size() - 1, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void Show(HWND owner, const std::vector<std::string>& lines) {
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_USERSTATS", owner, StatsProc, (LPARAM)&lines);
}
}  // namespace

void OpenUserStats(HWND owner, const std::string& userName) { Show(owner, UserStatsLines(userName)); }
void OpenConnectionStats(HWND owner, const std::string& sectionName) { Show(owner, ConnectionStatsLines(sectionName)); }
}  // namespace tarvex::users
