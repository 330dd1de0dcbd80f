// Directory functions: the program-data rule, and the directories this
// library places under it.
#include <windows.h>

#include <string>

#include "base/datadirs.h"
#include "base/text.h"
#include "contracts/userstore.h"
#include "dlls/userstore/directories.h"
#include "dlls/userstore/profile.h"
#include "win/file.h"
#include "win/module_path.h"
#include "win/windows_version.h"

namespace {
std::string Expand(const char* text) {
  char buf[MAX_PATH * 4] = {};
  DWORD n = ExpandEnvironmentStringsA(text, buf, sizeof buf);
  if (n == 0 || n > sizeof buf) return {};
  std::string r(buf);
  return r == text ? std::string() : r;  // an unset variable stays unexpanded
}

void Fill(char* buffer, const std::string& dir) { tarvex::CopyToBuffer(buffer, USERSTORE_PATH_SIZE, dir); }
}  // namespace

// Fixed for the life of the process.
const std::string& tarvex::ProgramData() {
  static const std::string dir = tarvex::ProgramDataDirRule(
      tarvex::IsWindowsVistaOrLater(), Expand("%ALLUSERSPROFILE%"), tarvex::FileExists, tarvex::ProgramPath());
  return dir;
}

// Read directly from the file, like the program does; the default is created.
std::string tarvex::AccountsDir(bool create) {
  char buf[USERSTORE_PATH_SIZE] = {};
  GetPrivateProfileStringA("PELDOR", "UsersDir", "", buf, sizeof buf, SmsIniPath().c_str());
  std::string def = ProgramData() + "USERS";
  if (!buf[0] && create) CreateDirectoryA(def.c_str(), nullptr);
  return DirFromOverride(buf, def);
}

USERSTORE_API void GetProgramDataDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData()); }
// The services keep their working data beside the configuration.
USERSTORE_API void GetPrivateDataDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData()); }
USERSTORE_API void GetRealProgramDirectory(char* buffer) { Fill(buffer, tarvex::ProgramFolder()); }
USERSTORE_API void GetLogDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData() + "LOGS\\"); }
USERSTORE_API void GetDebugLogDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData() + "LOGS\\"); }
USERSTORE_API void GetMMSCDebugLogDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData() + "LOGS\\"); }
