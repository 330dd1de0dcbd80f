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

// The dialogs the page's View, "Event Log" and "Manage Alerts" buttons open.
// Some belong to other folders, which only app/ may know, so the program
// hands them over; a button whose dialog is not given stays disabled. Takes
// effect for pages created afterwards.
using OpenDialogFn = void (*)(HWND owner);
struct StatusPageDialogs {
  OpenDialogFn queueViewer = nullptr;  // DIALOG_SMSQ
  OpenDialogFn smppClients = nullptr;  // DIALOG_SMPPCLIENTS
  OpenDialogFn eventLog = nullptr;     // DIALOG_EVENT
  OpenDialogFn alerts = nullptr;       // DIALOG_ALERT
};
void SetStatusPageDialogs(const StatusPageDialogs& dialogs);
}  // namespace tarvex
