#include "app/program.h"

#include <windows.h>

#include "app/command_line.h"
#include "app/command_line_life.h"
#include "app/gui_life.h"
#include "app/startup.h"

namespace tarvex {
int ProgramMain(const char* commandLine) {
  if (!PrepareProcess()) return -1;
  int code = 0;
  if (!RunCommandLine(CommandLineArguments(commandLine ? commandLine : ""))) code = RunGuiLife();
  ReleaseProcess();
  return code;
}
}  // namespace tarvex
