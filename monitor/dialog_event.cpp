#include "monitor/dialog_event.h"

#include <cstdint>
#include <string>
#include <vector>

#include "win/msgbox.h"
#include "dialogs/DIALOG_EVENT.h"
#include "monitor/event_log_api.h"
#include "monitor/event_record.h"

namespace tarvex {
namespace {
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 5000;
constexpr DWORD kReadBufferSize = 131072;
// A record that needs a bigger buffer is still read, up to this size, so
// that one oversized record cannot hide every newer one for good.
constexpr DWORD kLargestRecord = 16 * 1024 * 1024;
constexpr const char* kOpenFailed = "Unable to open event log";
constexpr const char* kClearFailed = "Unable to clear event log";
constexpr const char* kTooMany = "Too many events.  Please use Windows Event Log viewer to view all events.";
constexpr const char* kClearQuestion =
    "This will clear all events from the application event log for this system, which includes events from "
    "applications other than TarvexSMS.\r\n\r\nContinue?";

// The first record not yet looked at; 0 starts at the oldest. Process-wide,
// reset whenever the dialog opens.
DWORD g_nextRecord = 0;
// A refresh shows message boxes; the timer keeps firing under them and
// must not start a second refresh inside the first.
bool g_refreshing = false;

std::string LocalTimeText(DWORD secondsSince1970) {
  ULARGE_INTEGER t;
  t.QuadPart = (uint64_t(secondsSince1970) + 11644473600ULL) * 10000000ULL;
  FILETIME ft = {t.LowPart, t.HighPart};
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return "";
  return EventTimeText(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
}

// Inserts the buffer's lines of the gateway at the top; false when the list
// refused one.
bool ShowRecords(HWND dlg, const std::vector<char>& buffer, DWORD size) {
  bool refused = false;
  WalkEventRecords(reinterpret_cast<const uint8_t*>(buffer.data()), size, [&](const EventRecordView& v) {
    if (IsGatewayEventSource(v.source)) {
      std::string line = EventLine(LocalTimeText(v.timeGenerated), v.eventType, v.firstString);
      LRESULT r = SendDlgItemMessageA(dlg, IDC_EVENT_LIST, LB_INSERTSTRING, 0, (LPARAM)line.c_str());
      if (r == LB_ERR || r == LB_ERRSPACE) {
        refused = true;
        return false;
      }
    }
    g_nextRecord = v.recordNumber + 1;
    return true;
  });
  return !refused;
}

void ReadNewRecords(HWND dlg, HANDLE log) {
  const EventLogApi& api = EventLog();
  DWORD oldest = 0, count = 0;
  if (g_nextRecord == 0) {
    if (!api.oldest(log, &oldest)) return;
    g_nextRecord = oldest;
  }
  if (!api.oldest(log, &oldest) || !api.count(log, &count)) return;
  const uint64_t end = uint64_t(oldest) + count;
  // Records overwritten by newer ones, or a log cleared elsewhere (its
  // numbers start again): go on from the oldest record there is.
  if (g_nextRecord < oldest || g_nextRecord > end) g_nextRecord = oldest;
  if (g_nextRecord >= end) return;
  std::vector<char> buffer;
  try {
    buffer.resize(kReadBufferSize + 1);
  } catch (const std::bad_alloc&) {
    return;
  }
  DWORD flags = EVENTLOG_SEEK_READ | EVENTLOG_FORWARDS_READ;
  for (;;) {
    DWORD got = 0, needed = 0;
    DWORD size = DWORD(buffer.size() - 1);
    if (!api.read(log, flags, g_nextRecord, buffer.data(), size, &got, &needed) || got == 0) {
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size || needed > kLargestRecord) break;
      try {
        buffer.resize(size_t(needed) + 1);
      } catch (const std::bad_alloc&) {
        break;
      }
      continue;
    }
    if (!ShowRecords(dlg, buffer, got)) {
      // one box per refresh: a full list refuses the next buffers' lines too
      AppMessageBox(dlg, kTooMany, MB_OK | MB_ICONWARNING, "Warning");
      break;
    }
    flags = EVENTLOG_SEQUENTIAL_READ | EVENTLOG_FORWARDS_READ;
  }
}

void Refresh(HWND dlg) {
  if (g_refreshing) return;
  g_refreshing = true;
  HANDLE log = EventLog().open(nullptr, "Application");
  if (!log) {
    AppMessageBox(dlg, kOpenFailed, MB_OK | MB_ICONERROR);
  } else {
    ReadNewRecords(dlg, log);
    EventLog().close(log);
  }
  g_refreshing = false;
}

void ClearLog(HWND dlg) {
  if (AppMessageBox(dlg, kClearQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  HANDLE log = EventLog().open(nullptr, "Application");
  if (!log) {
    AppMessageBox(dlg, kOpenFailed, MB_OK | MB_ICONERROR);
    return;
  }
  BOOL cleared = EventLog().clear(log, nullptr);
  EventLog().close(log);
  if (!cleared) {
    // the list stays as it was: nothing was removed
    AppMessageBox(dlg, kClearFailed, MB_OK | MB_ICONERROR);
    return;
  }
  SendDlgItemMessageA(dlg, IDC_EVENT_LIST, LB_RESETCONTENT, 0, 0);
  g_nextRecord = 0;
  Refresh(dlg);
}
}  // namespace

INT_PTR CALLBACK EventLogDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_nextRecord = 0;
      g_refreshing = false;
      SendDlgItemMessageA(dlg, IDC_EVENT_LIST, LB_SETHORIZONTALEXTENT, 1000, 0);
      SetTimer(dlg, kRefreshTimer, kRefreshMs, nullptr);
      Refresh(dlg);
      return TRUE;
    case WM_TIMER:
      if (wParam != kRefreshTimer) return FALSE;
      Refresh(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
          KillTimer(dlg, kRefreshTimer);
          EndDialog(dlg, LOWORD(wParam) == IDOK ? 1 : 0);
          return TRUE;
        case IDC_EVENT_CLEAR:
          if (HIWORD(wParam) == BN_CLICKED) ClearLog(dlg);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void OpenEventLogDialog(HWND owner) {
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_EVENT", owner, EventLogDialogProc, 0);
}
}  // namespace tarvex
