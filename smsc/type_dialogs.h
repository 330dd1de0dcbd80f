// The connection type dialogs as the SMSC page opens them. Each dialog is
// modal, takes the page's buffer (std::string*) as its parameter and returns
// 1 with the result in the buffer, 0 after Cancel, -1 when its protocol
// library is absent.
#pragma once
#include <windows.h>

#include <string>

#include "service/connection_name.h"

namespace tarvex::smsc {
// What the type chooser returns for a new connection.
enum class NewConnection { Cancel = -1, Modem = 0, Smpp = 1, Http = 2, Ucp = 3, Cimd = 4 };

// DIALOG_SMSCTYPE; without SMPPLINK.DLL the chooser is skipped (modem).
NewConnection ChooseConnectionType(HWND page);

// Opens the dialog of a new connection of the chosen kind (empty buffer).
INT_PTR OpenNewConnectionDialog(HWND page, NewConnection kind, std::string* buffer);
// Opens the dialog that edits a listed connection, by its name's prefix.
INT_PTR OpenConnectionDialog(HWND page, Kind kind, std::string* buffer);

INT_PTR CALLBACK SmppDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SmppAdvancedDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The modem test run from the page's Test button (given the page, the
// connection name and the SIM PIN); true when the modem works. Set by the
// modem subsystem; while unset, Test does nothing for modems.
using ModemTestFn = bool (*)(HWND page, const std::string& name, const std::string& pin);
void SetModemTest(ModemTestFn fn);
ModemTestFn GetModemTest();

// DIALOG_ADDMODEM (a new modem) and DIALOG_ROUTING (a listed modem or IP
// modem), set by the modem subsystem; while unset they open nothing.
void SetModemDialogs(DLGPROC addModem, DLGPROC routing);
}  // namespace tarvex::smsc
