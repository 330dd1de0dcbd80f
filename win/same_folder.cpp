#include "win/same_folder.h"

#include <windows.h>

#include "base/folder_rules.h"

namespace tarvex {
namespace {
std::string FullLongPath(const std::string& path) {
  char full[MAX_PATH * 4] = {};
  DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return path;
  char longer[MAX_PATH * 4] = {};
  DWORD m = GetLongPathNameA(full, longer, sizeof longer);
  return m == 0 || m >= sizeof longer ? std::string(full, n) : std::string(longer, m);
}

struct Identity {
  bool known = false;
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const Identity& o) const {
    return known && o.known && volume == o.volume && high == o.high && low == o.low;
  }
};

// Links are followed, so a path through a junction names its target.
Identity IdentityOf(const std::string& path) {
  Identity id;
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return id;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info)) {
    id.known = true;
    id.volume = info.dwVolumeSerialNumber;
    id.high = info.nFileIndexHigh;
    id.low = info.nFileIndexLow;
  }
  CloseHandle(h);
  return id;
}
}  // namespace

bool FolderHoldsProgramDir(const std::string& folder, const std::string& programDir) {
  const std::string target = FullLongPath(folder);
  std::string up = FullLongPath(programDir);
  if (FolderIsOrIsInside(up, target)) return true;
  const Identity wanted = IdentityOf(target);
  if (!wanted.known) return false;
  while (up.size() > 1 && (up.back() == '\\' || up.back() == '/') && !(up.size() == 3 && up[1] == ':')) up.pop_back();
  for (;;) {
    if (IdentityOf(up) == wanted) return true;
    size_t slash = up.find_last_of("\\/");
    if (slash == std::string::npos) return false;
    std::string parent = up.substr(0, slash);
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';  // "C:" is "C:\"
    if (parent.empty() || parent == up) return false;
    up = parent;
  }
}
}  // namespace tarvex
