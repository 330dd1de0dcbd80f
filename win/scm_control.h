// Registration and control of one Windows service through the service
// control manager, with the offer to repeat an operation elevated. Shared by
// the gateway service control and the MMSC library, which differ only in the
// registration they pass.
#pragma once
#include <string>


namespace tarvex {
// Who asked: an interactive user may be offered elevation; the command line is not.
enum class Mode { Interactive = 0, CommandLine = 1 };

struct ServiceDefinition {
  const char* name;
  const char* displayName;
  std::string executable;         // long path; registered in its short form when there is one
  const char* stopBlock;          // status block whose first byte asks the service to stop, or nullptr
  bool runPortOpen;               // run PORTOPEN.EXE before registering
  // Switches an elevated copy of the program receives for each operation.
  const char* installSwitch;
  const char* removeSwitch;
  const char* stopSwitch;
  const char* startSwitch;
  const char* restartSwitch;
};

namespace scm {
bool IsInstalled(const ServiceDefinition& def);
bool IsActive(const ServiceDefinition& def);
// Both answers from one opening of the service: the pages ask every second.
struct InstalledActive {
  bool installed = false;
  bool active = false;
};
InstalledActive QueryInstalledActive(const ServiceDefinition& def);
bool InstallAndStart(const ServiceDefinition& def, Mode mode);
bool Remove(const ServiceDefinition& def, Mode mode);
void Stop(const ServiceDefinition& def, Mode mode);
void Start(const ServiceDefinition& def, Mode mode);
void Restart(const ServiceDefinition& def, Mode mode);  // stop, 2 s, start
}  // namespace scm

// Directory of the running program, ending in a backslash.
std::string RunningProgramDir();
}  // namespace tarvex
