// The "Edit User" dialog (DIALOG_USERINFO): one account record of the
// account store. The caller stores the record; the dialog itself writes only
// the user's Inbound SMS Routing key and credit file.
#pragma once
#include <windows.h>

namespace tarvex::users {
// Edits `record` (522 bytes). `store` is the open account store, asked
// whether a new name is already taken. With `nameFixed` the user name cannot
// be changed. True (and the record replaced) on OK.
bool EditUserRecord(HWND owner, HANDLE store, char* record, bool nameFixed = false);
}  // namespace tarvex::users
