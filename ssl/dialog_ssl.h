// The SSL/TLS page: what TLS support the gateway has, and its server certificate.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK SslPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
