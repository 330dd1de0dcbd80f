// DIALOG_MMSSETTINGS ("MMS Settings") of one modem connection, opened from
// the modem connection dialog. Unlike the connection dialogs it writes its
// keys straight into the connection's section on OK.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::modem {
// Opened with the connection name (const char*) as its parameter; returns 1
// after OK (settings written), 0 after Cancel or when it refuses to open.
INT_PTR CALLBACK MmsSettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The modem dialog's opener (SetMmsSettingsOpener).
void OpenMmsSettings(HWND owner, const std::string& connectionName);
}  // namespace tarvex::modem
