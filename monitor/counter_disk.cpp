#include "monitor/counter_disk.h"

#include <windows.h>

namespace tarvex::monitor {
bool DiskCounterFiles::ReadHead(const std::string& path, size_t max, std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bytes.assign(max, '\0');
  size_t have = 0;
  // A file may come in more than one read; stop at its end or at `max`.
  while (have < max) {
    DWORD got = 0;
    if (!ReadFile(h, bytes.data() + have, DWORD(max - have), &got, nullptr) || got == 0) break;
    have += got;
  }
  CloseHandle(h);
  bytes.resize(have);
  return true;
}

CounterDate LocalCounterDate() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}
}  // namespace tarvex::monitor
