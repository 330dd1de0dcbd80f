#include "debuglog/dialog_debug.h"

#include <windows.h>
#include <prsht.h>
#include <shellapi.h>

#include <string>

#include "base/yesno.h"
#include "dialogs/DIALOG_DEBUG.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/page.h"

namespace tarvex {
namespace {
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 5000;

// One switch: its check box, its key and the log its View button opens.
struct DebugSwitch {
  int check;
  int view;
  const char* section;
  std::string (*file)();
  std::string (*log)();
};

std::string GatewayIni() { return App().iniPath; }
std::string MmscIni() { return App().mmscIniPath; }
std::string WapDialIni() { return ProgramDataDir() + "WAPDIAL.INI"; }
std::string GatewayLog() { return DebugLogDir() + "SMSDEBUG.LOG"; }
std::string MmscLog() { return MMSCDebugLogDir() + "MMSCDEBUG.LOG"; }
std::string WapDialLog() { return DebugLogDir() + "WAPDIALDEBUG.LOG"; }

const DebugSwitch kSwitches[] = {
    {IDC_DEBUG_GATEWAY, IDC_DEBUG_GATEWAY_VIEW, "PELDOR", GatewayIni, GatewayLog},
    {IDC_DEBUG_MMSC, IDC_DEBUG_MMSC_VIEW, "MMSC", MmscIni, MmscLog},
    {IDC_DEBUG_WAPDIAL, IDC_DEBUG_WAPDIAL_VIEW, "WAPDIAL", WapDialIni, WapDialLog},
};

void RefreshViewButtons(HWND page) {
  for (const DebugSwitch& s : kSwitches) {
    HWND button = GetDlgItem(page, s.view);
    BOOL exists = FileExists(s.log()) ? TRUE : FALSE;
    if ((IsWindowEnabled(button) != FALSE) != (exists != FALSE)) EnableWindow(button, exists);
  }
}

void Load(HWND page) {
  for (const DebugSwitch& s : kSwitches)
    CheckDlgButton(page, s.check, IsYes(IniRead(s.file(), s.section, "Debug", "", 1025)) ? BST_CHECKED : BST_UNCHECKED);
}

void Save(HWND page) {
  for (const DebugSwitch& s : kSwitches)
    IniWriteYesOrDelete(s.file(), s.section, "Debug", IsDlgButtonChecked(page, s.check) == BST_CHECKED);
}

bool OnCommand(HWND page, int id) {
  for (const DebugSwitch& s : kSwitches) {
    if (id == s.check) {
      PageChanged(page, true);
      return true;
    }
    if (id == s.view) {
      ShellExecuteA(page, "open", s.log().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      return true;
    }
  }
  return false;
}
}  // namespace

INT_PTR CALLBACK DebugPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Load(page);
      RefreshViewButtons(page);
      SetTimer(page, kRefreshTimer, kRefreshMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam != kRefreshTimer) return FALSE;
      RefreshViewButtons(page);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kRefreshTimer);
      return FALSE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      return OnCommand(page, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
        Save(page);
        return FinishApply(page, true);
      }
      break;
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
