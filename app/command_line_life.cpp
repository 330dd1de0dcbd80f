#include "app/command_line_life.h"

#include <windows.h>

#include "app/command_line.h"
#include "base/text.h"
#include "contracts/bindings.h"
#include "service/service_control.h"
#include "win/config.h"
#include "win/delete_tree.h"
#include "win/msgbox.h"

namespace tarvex {
namespace {
constexpr int kFromCommandLine = 1;

// An MMSC library call; absent library = failure.
template <class Fn>
bool CallMmsc(Fn fn) {
  return Libs().mmsc.Bound() && fn && fn(kFromCommandLine) != 0;
}

void Report(bool ok, const char* success, const char* failure) {
  if (App().quiet) return;
  AppMessageBox(nullptr, ok ? success : failure,
                MB_OK | MB_SETFOREGROUND | (ok ? MB_ICONINFORMATION : MB_ICONERROR));
}

void ReportInstall(bool ok) { Report(ok, "Service successfully installed!", "Service installation failed!"); }
void ReportRemoval(bool ok) { Report(ok, "Service successfully removed!", "Service removal failed!"); }

// Asked even in quiet mode: it destroys the configuration.
void OfferDataDirDeletion() {
  std::string privateDir = PrivateDataDir();
  if (EqualsNoCase(privateDir, ProgramDir())) return;
  if (AppMessageBox(nullptr, "Delete Configuration files for TarvexSMS?",
                    MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES)
    DeleteDirectoryTree(privateDir);
}
}  // namespace

bool RunCommandLine(std::string_view arguments) {
  CommandRequest request = ParseCommandLine(arguments);
  if (request.quiet) App().quiet = true;
  MmscCore& mmsc = Libs().mmsc;
  switch (request.action) {
    case CommandAction::None:
      return false;
    case CommandAction::InstallSmsService:
      ReportInstall(InstallAndStartService(Mode::CommandLine));
      break;
    case CommandAction::InstallMmsService:
      ReportInstall(CallMmsc(mmsc.Install));
      break;
    case CommandAction::RemoveSmsService:
      ReportRemoval(RemoveService(Mode::CommandLine));
      break;
    case CommandAction::RemoveMmsService:
      ReportRemoval(CallMmsc(mmsc.Remove));
      break;
    case CommandAction::StopSmsService:
      StopService(Mode::CommandLine);
      break;
    case CommandAction::StartSmsService:
      StartService(Mode::CommandLine);
      break;
    case CommandAction::RestartSmsService:
      RestartServiceWithTrigger(Mode::CommandLine);
      break;
    case CommandAction::StopMmsService:
      CallMmsc(mmsc.Stop);
      break;
    case CommandAction::StartMmsService:
      CallMmsc(mmsc.Start);
      break;
    case CommandAction::RestartMmsService:
      CallMmsc(mmsc.Restart);
      break;
    case CommandAction::DeleteDataDir:
      OfferDataDirDeletion();
      break;
    case CommandAction::InstallServices:
      CallMmsc(mmsc.Install);
      ReportInstall(InstallAndStartService(Mode::CommandLine));
      break;
    case CommandAction::RemoveServices: {
      CallMmsc(mmsc.Remove);
      bool ok = RemoveService(Mode::CommandLine);
      ReportRemoval(ok);
      if (ok && !App().quiet) OfferDataDirDeletion();
      break;
    }
  }
  return true;
}
}  // namespace tarvex
