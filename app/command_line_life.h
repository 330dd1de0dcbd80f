// The command-line life of the process: performs the action switch of the
// command line, if there is one.
#pragma once
#include <string_view>

namespace tarvex {
// `arguments` without the program name. False when no action switch is
// present (the quiet flag may still have been set); true after performing
// the action, when the process ends with exit code 0.
bool RunCommandLine(std::string_view arguments);
}  // namespace tarvex
