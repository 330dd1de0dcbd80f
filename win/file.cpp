#include "win/file.h"

#include <windows.h>

#include <algorithm>

namespace tarvex {
namespace {
HANDLE OpenShared(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads until want bytes are in or the file ends; the count read.
size_t ReadUpTo(HANDLE h, char* to, size_t want) {
  size_t done = 0;
  while (done < want) {
    DWORD got = 0;
    DWORD chunk = (DWORD)std::min<size_t>(want - done, 1u << 24);
    if (!ReadFile(h, to + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}
}  // namespace

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

long CountFiles(const std::string& pattern) {
  long n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes) {
  HANDLE h = OpenShared(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 && (unsigned long long)size.QuadPart < maxBytes;
  if (ok) {
    out->assign((size_t)size.QuadPart, '\0');
    ok = ReadUpTo(h, out->data(), out->size()) == out->size();
    if (!ok) out->clear();
  }
  CloseHandle(h);
  return ok;
}

bool ReadFileHead(const std::string& path, size_t maxBytes, std::string* out) {
  out->clear();
  HANDLE h = OpenShared(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Sized by the file, not by maxBytes: callers pass generous limits.
  LARGE_INTEGER size{};
  size_t want = maxBytes;
  if (GetFileSizeEx(h, &size) && size.QuadPart >= 0 && (unsigned long long)size.QuadPart < want)
    want = (size_t)size.QuadPart;
  out->assign(want, '\0');
  out->resize(ReadUpTo(h, out->data(), want));
  CloseHandle(h);
  return true;
}
}  // namespace tarvex
