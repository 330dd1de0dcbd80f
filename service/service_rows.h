// The gateway and MMSC service rows ("Run as a service", Start, Stop) shared by
// the Service page and the Status page: refresh from the service manager and
// the MMSC library, and the commands of their controls.
#pragma once
#include <windows.h>

namespace tarvex {
struct ServiceRowIds {
  int gatewayRun, gatewayStart, gatewayStop;
  int mmscLabel, mmscRun, mmscStart, mmscStop;
};

// Brings the rows up to date (every second on the pages) and shows the
// web-port warning at most once until the gateway box is clicked again.
void RefreshServiceRows(HWND page, const ServiceRowIds& ids);

// Runs the command of one row control; false when `id` is none of them.
bool OnServiceRowCommand(HWND page, const ServiceRowIds& ids, int id);
}  // namespace tarvex
