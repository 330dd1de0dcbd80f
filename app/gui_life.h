// The GUI life of the process: start-up steps 7 to 13, after the command line
// found no action switch.
#pragma once

namespace tarvex {
// Shows the property sheet until the user closes it; returns the exit code.
int RunGuiLife();
}  // namespace tarvex
