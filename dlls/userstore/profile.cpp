// INI access for the program and the sibling libraries, served from a parsed
// copy of the file. Every call checks the file's size and write time; while
// the write time is recent (a change in the same tick can keep both) the
// bytes are read again and compared, so another process's change is never
// missed.
#include <windows.h>

#include <mutex>
#include <string>

#include "contracts/userstore.h"
#include "dlls/userstore/core/ini_image.h"
#include "dlls/userstore/file_bytes.h"
#include "dlls/userstore/paths.h"

namespace {
// Longer than the coarsest write-time step of the file systems in use (2 s).
constexpr uint64_t kSettleTicks = 3ull * 10000000ull;

struct Cache {
  std::mutex lock;
  std::string path;
  bool loaded = false;
  bool exists = false;
  bool system = false;  // a file the system must read itself
  uint64_t size = 0;
  uint64_t writeTime = 0;
  uint64_t readAt = 0;  // system time just before the bytes were read
  std::string bytes;
  tarvex::ini::Image image;
};
Cache g_sms;
Cache g_mmsc;

uint64_t Ticks(const FILETIME& f) { return (uint64_t)f.dwHighDateTime << 32 | f.dwLowDateTime; }

uint64_t Now() {
  FILETIME f;
  GetSystemTimeAsFileTime(&f);
  return Ticks(f);
}

void Drop(Cache& c) {
  c.loaded = false;
  c.bytes.clear();
  c.image = tarvex::ini::Image();
}

// Brings the copy up to date; false when the file cannot be read now (the
// caller then asks the system).
bool Refresh(Cache& c) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (c.path.empty() || !GetFileAttributesExA(c.path.c_str(), GetFileExInfoStandard, &a) ||
      (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DWORD e = GetLastError();
    if (!c.path.empty() && e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return false;
    if (!c.loaded || c.exists) {  // a missing file reads as an empty one
      Drop(c);
      c.image = tarvex::ini::Image::Parse("");
      c.loaded = true;
      c.exists = false;
      c.system = false;
    }
    return true;
  }
  uint64_t size = (uint64_t)a.nFileSizeHigh << 32 | a.nFileSizeLow;
  uint64_t writeTime = Ticks(a.ftLastWriteTime);
  if (c.loaded && c.exists && size == c.size && writeTime == c.writeTime && c.readAt > writeTime + kSettleTicks)
    return true;
  uint64_t readAt = Now();
  std::string bytes;
  if (!tarvex::ReadFileBytes(c.path, &bytes)) return false;
  if (!c.loaded || !c.exists || bytes != c.bytes) {
    c.image = tarvex::ini::Image::Parse(bytes);
    c.system = tarvex::ini::NeedsSystemReader(bytes) || (tarvex::ini::HasHighBytes(bytes) && GetACP() != 1252);
    c.bytes = std::move(bytes);
  }
  c.loaded = true;
  c.exists = true;
  c.size = size;
  c.writeTime = writeTime;
  c.readAt = readAt;
  return true;
}

void SetPath(Cache& c, const char* path) {
  std::lock_guard<std::mutex> l(c.lock);
  c.path = path ? path : "";
  Drop(c);
}

DWORD Read(Cache& c, const char* section, const char* key, const char* def, char* buffer, DWORD size) {
  std::lock_guard<std::mutex> l(c.lock);
  if (!section && !key && !def && !buffer && size == 0) {
    Drop(c);
    return 0;
  }
  if (!buffer || size == 0) return 0;
  if (!Refresh(c) || c.system)
    return GetPrivateProfileStringA(section, key, def, buffer, size, c.path.c_str());
  return c.image.GetString(section, key, def, buffer, size);
}
}  // namespace

std::string tarvex::SmsIniPath() {
  std::lock_guard<std::mutex> l(g_sms.lock);
  return g_sms.path.empty() ? ProgramData() + "PELDOR.INI" : g_sms.path;
}

USERSTORE_API void SMSIniSetFilename(const char* path) { SetPath(g_sms, path); }
USERSTORE_API void MMSCIniSetFilename(const char* path) { SetPath(g_mmsc, path); }

USERSTORE_API DWORD SMSIniGetProfileString(const char* section, const char* key, const char* def, char* buffer,
                                           DWORD size) {
  return Read(g_sms, section, key, def, buffer, size);
}

USERSTORE_API DWORD MMSCIniGetProfileString(const char* section, const char* key, const char* def, char* buffer,
                                            DWORD size) {
  return Read(g_mmsc, section, key, def, buffer, size);
}
