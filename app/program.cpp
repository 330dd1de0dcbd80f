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
  // Compared with the command line so that the program's own path is never searched for switches.
  char module[MAX_PATH * 2] = {};
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  std::string_view self(module, n < sizeof module ? n : 0);
  if (!RunCommandLine(CommandLineArguments(commandLine ? commandLine : "", self))) code = RunGuiLife();
  ReleaseProcess();
  return code;
}
}  // namespace tarvex
