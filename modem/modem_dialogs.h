// The modem dialogs the SMSC page opens, and the TAPI modem list they share
// with the MMS settings.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::modem {
// DIALOG_ADDMODEM: takes the page's buffer (std::string*); returns 1 with the
// device name (and "\tPIN=...") of a modem that passed the test, else 0.
INT_PTR CALLBACK AddModemDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// DIALOG_ROUTING: takes the page's buffer (connection name and pending
// settings); returns 1 with the name and the keys that differ from the file.
INT_PTR CALLBACK RoutingDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Appends (or, in a sorted combo, inserts) the name of every TAPI line device
// that takes data-modem calls.
void ListDataModems(HWND dlg, int comboId);

// The MMS settings of a connection (opened with its name); while none is set,
// "MMS Settings" stays disabled.
using MmsSettingsOpener = void (*)(HWND owner, const std::string& connectionName);
void SetMmsSettingsOpener(MmsSettingsOpener opener);

// Hands the modem dialogs and the modem test to the SMSC page.
void ConnectToSmscPage();
}  // namespace tarvex::modem
