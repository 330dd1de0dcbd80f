// The "SMPP Client Connections" dialog (DIALOG_SMPPCLIENTS): the users
// holding SMPP sessions with the gateway, refreshed every 5 seconds.
#pragma once
#include <windows.h>

namespace tarvex {
void OpenSmppClientsDialog(HWND owner);
}  // namespace tarvex
