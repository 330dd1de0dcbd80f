// Directory functions: the program-data rule, and the directories this
// library places under it.
#include <windows.h>

#include <string>

#include "base/datadirs.h"
#include "base/text.h"
#include "contracts/userstore.h"
#include "dlls/userstore/paths.h"

namespace {
std::string ModulePath() {
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  return std::string(buf, n);
}

bool NtSixOrLater() {
  OSVERSIONINFOA v = {};
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&v)) return false;
#pragma GCC diagnostic pop
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 6;
}

std::string Expand(const char* text) {
  char buf[MAX_PATH * 4] = {};
  DWORD n = ExpandEnvironmentStringsA(text, buf, sizeof buf);
  if (n == 0 || n > sizeof buf) return {};
  std::string r(buf);
  return r == text ? std::string() : r;  // an unset variable stays unexpanded
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void Fill(char* buffer, const std::string& dir) { tarvex::CopyToBuffer(buffer, USERSTORE_PATH_SIZE, dir); }
}  // namespace

// Fixed for the life of the process.
const std::string& tarvex::ProgramData() {
  static const std::string dir =
      tarvex::ProgramDataDirRule(NtSixOrLater(), Expand("%ALLUSERSPROFILE%"), FileExists, ModulePath());
  return dir;
}

// Read directly from the file, like the program does; the default is created.
std::string tarvex::AccountsDir() {
  char buf[USERSTORE_PATH_SIZE] = {};
  GetPrivateProfileStringA("PELDOR", "UsersDir", "", buf, sizeof buf, SmsIniPath().c_str());
  std::string def = ProgramData() + "USERS";
  if (!buf[0]) CreateDirectoryA(def.c_str(), nullptr);
  return DirFromOverride(buf, def);
}

USERSTORE_API void GetProgramDataDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData()); }
// The services keep their working data beside the configuration.
USERSTORE_API void GetPrivateDataDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData()); }
USERSTORE_API void GetRealProgramDirectory(char* buffer) { Fill(buffer, tarvex::DirectoryOf(ModulePath())); }
USERSTORE_API void GetLogDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData() + "LOGS\\"); }
USERSTORE_API void GetDebugLogDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData() + "LOGS\\"); }
USERSTORE_API void GetMMSCDebugLogDirectory(char* buffer) { Fill(buffer, tarvex::ProgramData() + "LOGS\\"); }
