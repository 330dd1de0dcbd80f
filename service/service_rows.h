// The gateway and MMSC service rows ("Run as a service", Start, Stop) shared by
// the Service page and the Status page: refresh from the service manager and
// the MMSC library, and the commands of their controls.
#pragma once
#include <windows.h>

namespace tarvex {
struct ServiceRowIds {
  int gatewayRun, gatewayStart, gatewayStop;
  int mmscLabel, mmscRun, mmscStart, mmscStop;
  // The Service page warns about the web port in a message box; the Status
  // page shows it as the gateway's state text instead.
  bool warnWebPort = true;
};

// Both services as the service manager and the MMSC library report them.
struct ServiceStates {
  bool installed = false, active = false;
  bool mmscBound = false, mmscInstalled = false, mmscActive = false;
};
ServiceStates ReadServiceStates();

// Shows the states in the rows; with `keepChecks` the check boxes are left
// as they are (a click on one is being handled).
void ShowServiceRows(HWND page, const ServiceRowIds& ids, const ServiceStates& states, bool keepChecks = false);

// Brings the rows up to date (every second on the pages) and, when the rows
// warn, shows the web-port warning at most once until the gateway box is
// clicked again.
void RefreshServiceRows(HWND page, const ServiceRowIds& ids);

// Runs the command of one row control; false when `id` is none of them.
bool OnServiceRowCommand(HWND page, const ServiceRowIds& ids, int id);
}  // namespace tarvex
