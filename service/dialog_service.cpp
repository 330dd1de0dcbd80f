#include "service/dialog_service.h"

#include <windows.h>

#include "dialogs/DIALOG_SERVICE.h"
#include "service/service_rows.h"
#include "win/page.h"
#include "win/shared_dialogs.h"

namespace tarvex {
namespace {
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;

constexpr ServiceRowIds kRows = {IDC_SERVICE_GW_RUN,     IDC_SERVICE_GW_START,   IDC_SERVICE_GW_STOP,
                                 IDC_SERVICE_MMSC_LABEL, IDC_SERVICE_MMSC_RUN,   IDC_SERVICE_MMSC_START,
                                 IDC_SERVICE_MMSC_STOP};
}  // namespace

INT_PTR CALLBACK ServicePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      EnableWhenSet(page, IDC_SERVICE_EVENTLOG, GetSharedDialogs().eventLog);
      EnableWhenSet(page, IDC_SERVICE_ALERTS, GetSharedDialogs().alerts);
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
      if (LOWORD(wParam) == IDC_SERVICE_EVENTLOG || LOWORD(wParam) == IDC_SERVICE_ALERTS) {
        const SharedDialogs& shared = GetSharedDialogs();
        auto open = LOWORD(wParam) == IDC_SERVICE_EVENTLOG ? shared.eventLog : shared.alerts;
        if (open) open(page);
        return TRUE;
      }
      return OnServiceRowCommand(page, kRows, LOWORD(wParam)) ? TRUE : FALSE;
  }
  // No settings of its own: the common apply just clears the flag.
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
