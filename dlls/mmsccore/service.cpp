// The MMSC library's control of the MMSC service: the same service-manager
// operations as the gateway's, with the MMSC service's registration. An
// elevated copy of the program receives the program's MMSC switches.
#include <windows.h>

#include <string>

#include "contracts/mmsccore.h"
#include "win/module_path.h"
#include "win/scm_control.h"

namespace {
tarvex::ServiceDefinition Mmsc() {
  return tarvex::ServiceDefinition{"TarvexMMSC",
                                   "Tarvex MMSC",
                                   tarvex::ThisModuleFolder() + "MMSCSVC.EXE",
                                   nullptr,
                                   false,
                                   "/INSTALLMMSSERVICE",
                                   "/REMOVEMMSSERVICE",
                                   "/STOPMMSSERVICE",
                                   "/STARTMMSSERVICE",
                                   "/RESTARTMMSSERVICE"};
}

tarvex::Mode ModeOf(int mode) { return mode == 1 ? tarvex::Mode::CommandLine : tarvex::Mode::Interactive; }
}  // namespace

MMSCCORE_API BOOL InstallMMSCService(int mode) { return tarvex::scm::InstallAndStart(Mmsc(), ModeOf(mode)); }
MMSCCORE_API BOOL RemoveMMSCService(int mode) { return tarvex::scm::Remove(Mmsc(), ModeOf(mode)); }

MMSCCORE_API BOOL StartMMSCService(int mode) {
  tarvex::scm::Start(Mmsc(), ModeOf(mode));
  return tarvex::scm::IsActive(Mmsc());
}

MMSCCORE_API BOOL StopMMSCService(int mode) {
  tarvex::scm::Stop(Mmsc(), ModeOf(mode));
  return !tarvex::scm::IsActive(Mmsc());
}

MMSCCORE_API BOOL RestartMMSCService(int mode) {
  tarvex::scm::Restart(Mmsc(), ModeOf(mode));
  return tarvex::scm::IsActive(Mmsc());
}

MMSCCORE_API BOOL IsMMSCServiceInstalled(void) { return tarvex::scm::IsInstalled(Mmsc()); }
MMSCCORE_API BOOL IsMMSCServiceActive(void) { return tarvex::scm::IsActive(Mmsc()); }
