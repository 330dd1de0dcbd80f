#include "win/config.h"

#include <windows.h>

#include "base/datadirs.h"
#include "contracts/userstore.h"
#include "win/ini.h"

namespace tarvex {
AppState& App() {
  static AppState state;
  return state;
}

namespace {
using DirFn = void (*)(char*);
std::string FromLibrary(DirFn fn) {
  char buf[MAX_PATH + 1] = {};
  fn(buf);
  return buf;
}

std::string ThroughLibrary(const char* section, const char* key) {
  char buf[260] = {};
  SMSIniGetProfileString(section, key, "", buf, sizeof buf);
  return buf;
}

std::string CreatedWhenDefault(const std::string& value, const std::string& def) {
  std::string dir = DirFromOverride(value, def);
  if (value.empty()) CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}
}  // namespace

std::string ProgramDataDir() { return FromLibrary(GetProgramDataDirectory); }
std::string PrivateDataDir() { return FromLibrary(GetPrivateDataDirectory); }
std::string ProgramDir() { return FromLibrary(GetRealProgramDirectory); }
std::string LogDir() { return FromLibrary(GetLogDirectory); }
std::string DebugLogDir() { return FromLibrary(GetDebugLogDirectory); }
std::string MMSCDebugLogDir() { return FromLibrary(GetMMSCDebugLogDirectory); }

std::string QueueDir() {
  return CreatedWhenDefault(IniRead(App().iniPath, "PELDOR", "QDir", "", 260), ProgramDataDir() + "Q");
}

std::string ConnectionQueueDir(const std::string& section) {
  std::string q = QueueDir();
  std::string dir = q + QueueSubdirName(section) + "\\";
  if (!DirectoryExists(dir) && !CreateDirectoryA(dir.c_str(), nullptr) && !DirectoryExists(dir)) return q;
  return dir;
}

std::string SmsInDir() { return DirFromOverride(ThroughLibrary("PELDOR", "SmsInDir"), ProgramDataDir() + "SMS-IN\\"); }
std::string MmsInDir() { return CreatedWhenDefault(ThroughLibrary("PELDOR", "MMSDir"), ProgramDataDir() + "MMS-IN"); }
std::string PhpDir() { return DirFromOverride(ThroughLibrary("PELDOR", "PHPDir"), ProgramDataDir() + "PHP\\"); }

std::string UsersDir() {
  return CreatedWhenDefault(IniRead(App().iniPath, "PELDOR", "UsersDir", "", 260), ProgramDataDir() + "USERS");
}

std::string UserDir(const std::string& userName) {
  std::string dir = UsersDir() + userName + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

std::string VaspConfigDir() {
  char buf[260] = {};
  MMSCIniGetProfileString("MMSC", "VASPConfigDir", "", buf, sizeof buf);
  return DirFromOverride(buf, ProgramDataDir());
}

std::string StatsDir() { return PrivateDataDir() + "STATS\\"; }

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExePath() {
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  return std::string(buf, n);
}
}  // namespace tarvex
