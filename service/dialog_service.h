// The Service page: the gateway and MMSC services as Windows services.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK ServicePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// The page's "Event Log" and "Manage Alerts" buttons open the eventLog and
// alerts dialogs of win/shared_dialogs.h; a button whose dialog is not set
// stays disabled.
}  // namespace tarvex
