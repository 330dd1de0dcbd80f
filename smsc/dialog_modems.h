// The SMSC page (DIALOG_MODEMS): the list of SMSC connections.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
INT_PTR CALLBACK SmscPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// What the Stats button opens: the statistics dialog of a connection, given
// its section name. It lives in another feature, so the program hands it
// over at start-up; until then the button only checks the selection.
using ConnectionStatsOpener = void (*)(HWND owner, const std::string& sectionName);
void SetConnectionStatsOpener(ConnectionStatsOpener open);
}  // namespace tarvex
