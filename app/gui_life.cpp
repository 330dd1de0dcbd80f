#include "app/gui_life.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/page_table.h"
#include "app/restart_watcher.h"
#include "app/shared_dialog_table.h"
#include "app/sheet.h"
#include "app/virtual_store.h"
#include "base/yesno.h"
#include "modem/dialog_mmssettings.h"
#include "modem/modem_dialogs.h"
#include "service/service_control.h"
#include "win/config.h"
#include "win/delete_tree.h"
#include "win/file.h"
#include "win/ini.h"
#include "win/msgbox.h"

namespace tarvex {
namespace {
HICON LoadAppIcon() {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
  if (!icon) AppMessageBox(nullptr, "Error loading Icon", MB_OK, "Debug");
  return icon;
}

// A copy left by an unelevated program that wrote into the program-data
// directory would hide the real files from this user.
void RemoveVirtualStore() {
  char buf[MAX_PATH * 2] = {};
  DWORD n = ExpandEnvironmentStringsA("%USERPROFILE%", buf, sizeof buf);
  std::string dir = VirtualStoreDir(n > 0 && n <= sizeof buf ? buf : "");
  if (!dir.empty() && DirectoryExists(dir)) DeleteDirectoryTree(dir);
}

void ReadFlags() {
  AppState& app = App();
  app.oldModemHandler = IsYes(IniRead(app.iniPath, "PELDOR", "OldModemHandler", "No", 261));
  app.statusPage = IsYes(IniRead(app.iniPath, "PELDOR", "StatusDialogEnabled", "Yes", 261));
}

void OfferToStartService() {
  if (IniRead(App().iniPath, "PELDOR", "Modem1", "").empty() || IsServiceActive()) return;
  if (AppMessageBox(nullptr, "Service is not active, do you wish to activate the service?",
                    MB_YESNO | MB_ICONQUESTION) == IDYES)
    InstallAndStartService(Mode::Interactive);
}
}  // namespace

int RunGuiLife() {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  HICON icon = LoadAppIcon();
  RemoveVirtualStore();
  ReadFlags();
  InstallSharedDialogs();
  modem::ConnectToSmscPage();
  modem::SetMmsSettingsOpener(modem::OpenMmsSettings);
  StartRestartWatcher();
  RunPropertySheet(ProgramPages(), icon);
  StopRestartWatcher();
  OfferToStartService();
  return 0;
}
}  // namespace tarvex
