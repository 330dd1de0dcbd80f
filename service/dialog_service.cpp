#include "service/dialog_service.h"

#include <windows.h>

#include "dialogs/DIALOG_SERVICE.h"
#include "service/service_rows.h"
#include "win/page.h"

namespace tarvex {
namespace {
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;

constexpr ServiceRowIds kRows = {IDC_SERVICE_GW_RUN,     IDC_SERVICE_GW_START,   IDC_SERVICE_GW_STOP,
                                 IDC_SERVICE_MMSC_LABEL, IDC_SERVICE_MMSC_RUN,   IDC_SERVICE_MMSC_START,
                                 IDC_SERVICE_MMSC_STOP};

ServicePageDialogs g_dialogs;

// Opens the dialog behind a button, if the program gave one.
bool OpenDialogOf(HWND page, int id) {
  void (*open)(HWND) = nullptr;
  if (id == IDC_SERVICE_EVENTLOG) open = g_dialogs.eventLog;
  if (id == IDC_SERVICE_ALERTS) open = g_dialogs.alerts;
  if (!open) return false;
  open(page);
  return true;
}
}  // namespace

void SetServicePageDialogs(const ServicePageDialogs& dialogs) { g_dialogs = dialogs; }

INT_PTR CALLBACK ServicePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      EnableWindow(GetDlgItem(page, IDC_SERVICE_EVENTLOG), g_dialogs.eventLog != nullptr);
      EnableWindow(GetDlgItem(page, IDC_SERVICE_ALERTS), g_dialogs.alerts != nullptr);
      RefreshServiceRows(page, kRows);
      SetTimer(page, kRefreshTimer, kRefreshMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam != kRefreshTimer) return FALSE;
      RefreshServiceRows(page, kRows);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kRefreshTimer);
      return FALSE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      return OnServiceRowCommand(page, kRows, LOWORD(wParam)) || OpenDialogOf(page, LOWORD(wParam));
  }
  // No settings of its own: the common apply just clears the flag.
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
