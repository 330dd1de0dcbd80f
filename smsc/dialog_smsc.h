// The SMSC page (DIALOG_MODEMS): the list of SMSC connections.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
INT_PTR CALLBACK SmscPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace tarvex
