#include "app/program.h"

#include <windows.h>

#include "app/config.h"
#include "app/msgbox.h"
#include "app/startup.h"

namespace tarvex {
int ProgramMain(const char* commandLine) {
  if (!PrepareProcess()) return -1;
  // The property sheet is not built yet: say where the configuration lives.
  AppMessageBox(nullptr, "Configuration file: " + App().iniPath, MB_OK | MB_ICONINFORMATION);
  ReleaseProcess();
  return 0;
}
}  // namespace tarvex
