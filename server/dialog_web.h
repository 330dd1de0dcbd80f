// The Web page (DIALOG_WEB): the gateway's web interface, its SMPP server
// ports and the IP address allow and block lists.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK WebPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
