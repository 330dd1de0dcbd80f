// The "SMS Users" page (DIALOG_SMSUSERS): the user accounts of the account
// store, changed at once, and the account-wide limits and queue settings,
// written on Apply.
#pragma once
#include <windows.h>

namespace tarvex {
INT_PTR CALLBACK UsersPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
