// Process-wide state fixed at start-up and read by the pages, and the shared
// directories of the configuration store.
#pragma once
#include <atomic>
#include <string>

namespace tarvex {
struct AppState {
  std::string iniPath;       // PELDOR.INI in the program-data directory
  std::string mmscIniPath;   // MMSC.INI beside it
  std::string helpPath;      // tarvexsms.pdf in the program directory
  bool helpAvailable = false;
  bool quiet = false;
  bool sslAvailable = false;
  bool serverCert = false;
  bool oldModemHandler = false;
  bool statusPage = true;
  // Shared with the restart watcher thread without locks: single words.
  std::atomic<bool> stopWatcher{false};
  std::atomic<bool> watcherDone{true};
  std::atomic<long> cachedQueueSize{0};
};
AppState& App();

// Directories ending in a backslash (see the configuration store rules).
std::string ProgramDataDir();
std::string PrivateDataDir();
std::string ProgramDir();
std::string LogDir();
std::string DebugLogDir();
std::string MMSCDebugLogDir();

std::string QueueDir();                                 // QDir or program-data + "Q"
std::string ConnectionQueueDir(const std::string& section);
std::string SmsInDir();                                 // SmsInDir or program-data + "SMS-IN\"
std::string MmsInDir();                                 // MMSDir or program-data + "MMS-IN"
std::string PhpDir();                                   // PHPDir or program-data + "PHP\"
std::string UsersDir();                                 // UsersDir or program-data + "USERS"
std::string UserDir(const std::string& userName);
std::string VaspConfigDir();                            // VASPConfigDir (MMSC.INI) or program-data
std::string StatsDir();                                 // private-data + "STATS\"

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
std::string ExePath();  // full path of the running executable
}  // namespace tarvex
