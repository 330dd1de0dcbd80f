#include "app/gui_life.h"

#include <windows.h>

#include "app/config.h"
#include "app/msgbox.h"

namespace tarvex {
int RunGuiLife() {
  // The property sheet is not built yet: say where the configuration lives.
  AppMessageBox(nullptr, "Configuration file: " + App().iniPath, MB_OK | MB_ICONINFORMATION);
  return 0;
}
}  // namespace tarvex
