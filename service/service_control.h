// Control of the gateway service through the service control manager. Every
// operation opens and closes its own handles; bounded waits sleep through the
// clock seam.
#pragma once
#include <windows.h>

#include <string>

#include "win/scm_control.h"
#include "win/status_block.h"

namespace tarvex {
inline constexpr const char* kServiceName = "TarvexSMS";
inline constexpr const char* kServiceDisplayName = "Tarvex SMS/MMS Gateway";

bool IsServiceInstalled();
bool IsServiceActive();  // start pending, running or stop pending
// Both of the above from one opening of the service (is active implies installed).
void QueryServiceInstalledActive(bool* installed, bool* active);
bool InstallAndStartService(Mode mode);
bool RemoveService(Mode mode);
void StopService(Mode mode);
void StartService(Mode mode);
// Writes the 14-digit local time to ConfigurationUpdateTriggerRestart first,
// whatever happens afterwards.
void RestartServiceWithTrigger(Mode mode);
}  // namespace tarvex
