// The GUI life of the process, when the command line holds no action switch:
// common controls and icon, the virtual-store clean-up, the flags, the restart
// watcher around the sheet, and the offer to start the service afterwards.
#pragma once

namespace tarvex {
// Shows the property sheet until the user closes it; returns the exit code.
int RunGuiLife();
}  // namespace tarvex
