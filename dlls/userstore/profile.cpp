// INI access for the program and the sibling libraries.
#include <windows.h>

#include <mutex>
#include <string>

#include "app/libs/userstore.h"

namespace {
std::mutex g_lock;
std::string g_smsIni;
std::string g_mmscIni;

DWORD Read(const std::string& file, const char* section, const char* key, const char* def, char* buffer,
           DWORD size) {
  if (!buffer || size == 0) return 0;
  return GetPrivateProfileStringA(section, key, def ? def : "", buffer, size, file.c_str());
}
}  // namespace

USERSTORE_API void SMSIniSetFilename(const char* path) {
  std::lock_guard<std::mutex> l(g_lock);
  g_smsIni = path ? path : "";
}

USERSTORE_API void MMSCIniSetFilename(const char* path) {
  std::lock_guard<std::mutex> l(g_lock);
  g_mmscIni = path ? path : "";
}

USERSTORE_API DWORD SMSIniGetProfileString(const char* section, const char* key, const char* def, char* buffer,
                                           DWORD size) {
  std::string file;
  {
    std::lock_guard<std::mutex> l(g_lock);
    file = g_smsIni;
  }
  return Read(file, section, key, def, buffer, size);
}

USERSTORE_API DWORD MMSCIniGetProfileString(const char* section, const char* key, const char* def, char* buffer,
                                            DWORD size) {
  std::string file;
  {
    std::lock_guard<std::mutex> l(g_lock);
    file = g_mmscIni;
  }
  return Read(file, section, key, def, buffer, size);
}
