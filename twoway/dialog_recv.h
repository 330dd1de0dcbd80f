// The 2-Way page (DIALOG_RECV): what the gateway does with received SMS and
// MMS messages, the received-SMS command table and local PHP processing.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK TwoWayPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
