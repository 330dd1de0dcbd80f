#include "service/service_control.h"

#include "service/restart_trigger.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/scm_control.h"

namespace tarvex {
namespace {
ServiceDefinition Gateway() {
  return ServiceDefinition{kServiceName,
                           kServiceDisplayName,
                           RunningProgramDir() + "PELDORNT.EXE",
                           kGatewayBlockName,
                           true,
                           "/INSTALLSMSSERVICE",
                           "/REMOVESMSSERVICE",
                           "/STOPSMSSERVICE",
                           "/STARTSMSSERVICE",
                           "/RESTARTSMSSERVICE"};
}
}  // namespace

bool IsServiceInstalled() { return scm::IsInstalled(Gateway()); }
bool IsServiceActive() { return scm::IsActive(Gateway()); }
void QueryServiceInstalledActive(bool* installed, bool* active) {
  scm::InstalledActive s = scm::QueryInstalledActive(Gateway());
  *installed = s.installed;
  *active = s.active;
}
bool InstallAndStartService(Mode mode) { return scm::InstallAndStart(Gateway(), mode); }
bool RemoveService(Mode mode) { return scm::Remove(Gateway(), mode); }
void StopService(Mode mode) { scm::Stop(Gateway(), mode); }
void StartService(Mode mode) { scm::Start(Gateway(), mode); }

void RestartServiceWithTrigger(Mode mode) {
  SYSTEMTIME t = {};
  GetLocalTime(&t);
  IniWrite(App().iniPath, "PELDOR", "ConfigurationUpdateTriggerRestart",
           RestartTriggerText(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond));
  scm::Restart(Gateway(), mode);
}
}  // namespace tarvex
