#include "monitor/counter_disk.h"

#include <windows.h>

#include "win/file.h"

namespace tarvex::monitor {
bool DiskCounterFiles::ReadHead(const std::string& path, size_t max, std::string& bytes) {
  return ReadFileHead(path, max, &bytes);
}

CounterDate LocalCounterDate() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}
}  // namespace tarvex::monitor
