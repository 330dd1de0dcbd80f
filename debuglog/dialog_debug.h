// The Debug page: the debug-log switches of the gateway, the MMSC service and
// the dial-up library, and viewers for the logs that exist.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK DebugPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
