// The Service page: the gateway and MMSC services as Windows services.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK ServicePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// The dialogs the page's "Event Log" and "Manage Alerts" buttons open. They
// belong to monitor/, which only app/ may know, so the program hands them
// over; a button whose dialog is not given stays disabled. Takes effect for
// pages created afterwards.
struct ServicePageDialogs {
  void (*eventLog)(HWND owner) = nullptr;  // DIALOG_EVENT
  void (*alerts)(HWND owner) = nullptr;    // DIALOG_ALERT
};
void SetServicePageDialogs(const ServicePageDialogs& dialogs);
}  // namespace tarvex
