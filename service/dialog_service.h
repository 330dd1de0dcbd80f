// The Service page: the gateway and MMSC services as Windows services.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK ServicePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
