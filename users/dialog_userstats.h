// The "Statistics" dialog (DIALOG_USERSTATS): daily message counts with
// monthly totals, for one user or one SMSC connection.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::users {
void OpenUserStats(HWND owner, const std::string& userName);
// `sectionName` is the connection's PELDOR.INI section.
void OpenConnectionStats(HWND owner, const std::string& sectionName);
}  // namespace tarvex::users
