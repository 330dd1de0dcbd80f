// The MMSC library's control of the MMSC service: the same service-manager
// operations as the gateway's, with the MMSC service's registration. An
// elevated copy of the program receives the program's MMSC switches.
#include <windows.h>

#include <string>

#include "contracts/mmsccore.h"
#include "win/scm_control.h"

namespace {
std::string LibraryDir() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LibraryDir), &self);
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameA(self, buf, sizeof buf);
  std::string p(buf, n < sizeof buf ? n : 0);
  return p.substr(0, p.rfind('\\') + 1);
}

tarvex::ServiceDefinition Mmsc() {
  return tarvex::ServiceDefinition{"TarvexMMSC",
                                   "Tarvex MMSC",
                                   LibraryDir() + "MMSCSVC.EXE",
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
