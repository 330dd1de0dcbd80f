#include "net/link_log.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

#include "contracts/userstore.h"

namespace tarvex::net {
namespace {
std::mutex g_lock;
}

void LinkLog::Line(SOCKET s, const std::string& text) {
  if (!on_) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  char head[64];
  std::snprintf(head, sizeof head, "%04u-%02u-%02u %02u:%02u:%02u.%03u [%llu] ", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds, (unsigned long long)s);
  std::string line = head + text + "\r\n";
  char dir[USERSTORE_PATH_SIZE + 1] = {};
  GetDebugLogDirectory(dir);
  std::string path = std::string(dir) + fileName_;
  std::lock_guard<std::mutex> l(g_lock);
  // the gateway service may have its own logs open in that directory
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(h);
}
}  // namespace tarvex::net
