#include "app/program.h"

#include <windows.h>

#include "app/gui_life.h"
#include "app/startup.h"

namespace tarvex {
int ProgramMain(const char* commandLine) {
  if (!PrepareProcess()) return -1;
  int code = RunGuiLife();
  ReleaseProcess();
  return code;
}
}  // namespace tarvex
