#include "monitor/message_walk.h"

#include "base/text.h"
#include "monitor/list_entry.h"

namespace tarvex {
namespace {
constexpr uint64_t kOldEmptySubdir = 5ull * 60 * 10000000;  // 5 minutes in FILETIME units

uint64_t Ticks(FILETIME t) { return ((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime; }
}  // namespace

MessageWalk::MessageWalk(std::string baseDir, std::string pattern, bool removeOldEmptySubdirs)
    : base_(std::move(baseDir)), pattern_(std::move(pattern)), cleanUp_(removeOldEmptySubdirs) {}

MessageWalk::~MessageWalk() { Close(); }

void MessageWalk::Close() {
  if (files_ != INVALID_HANDLE_VALUE) FindClose(files_);
  if (dirs_ != INVALID_HANDLE_VALUE) FindClose(dirs_);
  files_ = dirs_ = INVALID_HANDLE_VALUE;
  baseDone_ = dirsDone_ = true;
}

// Opens the file enumeration of the next directory: the base directory
// itself first (also where the listing has no "." entry, as at a drive's
// root), then each first-level subdirectory.
bool MessageWalk::NextDirectory() {
  if (!baseDone_) {
    baseDone_ = true;
    subdir_.clear();
    files_ = FindFirstFileA((base_ + pattern_).c_str(), &fileData_);
    firstFile_ = files_ != INVALID_HANDLE_VALUE;
    return true;
  }
  WIN32_FIND_DATAA d;
  while (!dirsDone_) {
    BOOL got;
    if (dirs_ == INVALID_HANDLE_VALUE) {
      dirs_ = FindFirstFileA((base_ + "*").c_str(), &d);
      got = dirs_ != INVALID_HANDLE_VALUE;
    } else {
      got = FindNextFileA(dirs_, &d);
    }
    if (!got) {
      dirsDone_ = true;
      break;
    }
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (strcmp(d.cFileName, ".") == 0 || strcmp(d.cFileName, "..") == 0) continue;
    subdir_ = d.cFileName;
    files_ = FindFirstFileA((base_ + subdir_ + "\\" + pattern_).c_str(), &fileData_);
    firstFile_ = files_ != INVALID_HANDLE_VALUE;
    return true;
  }
  return false;
}

void MessageWalk::FinishSubdirectory() {
  if (!cleanUp_ || subdir_.empty()) return;
  std::string dir = base_ + subdir_;
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(dir.c_str(), GetFileExInfoStandard, &a)) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Only an empty directory can be removed; the gateway writes into a young one.
  if (Ticks(a.ftLastWriteTime) + kOldEmptySubdir < Ticks(now)) RemoveDirectoryA(dir.c_str());
}

bool MessageWalk::Next(FoundMessageFile& out) {
  for (;;) {
    if (files_ != INVALID_HANDLE_VALUE) {
      bool got = firstFile_ || FindNextFileA(files_, &fileData_);
      firstFile_ = false;
      if (got) {
        if (fileData_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        out.name = fileData_.cFileName;
        out.relativePath = subdir_.empty() ? out.name : subdir_ + "\\" + out.name;
        out.find = fileData_;
        return true;
      }
      FindClose(files_);
      files_ = INVALID_HANDLE_VALUE;
      FinishSubdirectory();
      continue;
    }
    if (baseDone_ && dirsDone_) return false;
    if (!NextDirectory()) return false;
    if (files_ == INVALID_HANDLE_VALUE) FinishSubdirectory();
  }
}

std::string CreationTimeText(const WIN32_FIND_DATAA& find) {
  SYSTEMTIME utc = {}, local = {};
  FileTimeToSystemTime(&find.ftCreationTime, &utc);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  return FormatListTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
}

bool ReadMessageFileBytes(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size)) {
    // One read of the whole file; a short read is not an error.
    size_t want = (uint64_t)size.QuadPart < limit ? (size_t)size.QuadPart : limit;
    bytes.resize(want);
    DWORD got = 0;
    if (want > 0 && !ReadFile(h, bytes.data(), (DWORD)want, &got, nullptr)) got = 0;
    bytes.resize(got);
  }
  CloseHandle(h);
  return true;
}
}  // namespace tarvex
