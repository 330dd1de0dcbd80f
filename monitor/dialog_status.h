// The Status page (template DIALOG_STATUS, title "Service"): the first page
// when StatusDialogEnabled is true. Both service rows, their states and
// ports, the connections that report errors, the queue, the daily counters
// and the SMPP clients, refreshed every second.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK StatusPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// The four display flags that turn texts red; they live for the process and
// are recomputed on every refresh.
struct StatusDisplayFlags {
  bool queueAlert = false;
  bool connectionError = false;
  bool gatewayError = false;
  bool mmscError = false;
};
const StatusDisplayFlags& StatusFlags();
// The page's View, "Event Log" and "Manage Alerts" buttons open the dialogs
// of win/shared_dialogs.h (outboundQueueViewer, smppClients, eventLog,
// alerts); a button whose dialog is not set stays disabled.
}  // namespace tarvex
