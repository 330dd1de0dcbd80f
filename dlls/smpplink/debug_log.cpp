#include "dlls/smpplink/debug_log.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "contracts/userstore.h"
#include "dlls/smpplink/core/smpp_pdu.h"

namespace tarvex::smpp {
namespace {
std::atomic<bool> g_on{false};
std::mutex g_lock;

void Append(const std::string& line) {
  char dir[USERSTORE_PATH_SIZE + 1] = {};
  GetDebugLogDirectory(dir);
  std::string path = std::string(dir) + "SMPPDEBUG.LOG";
  std::lock_guard<std::mutex> l(g_lock);
  // the gateway service may have its own logs open in that directory
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(h);
}
}  // namespace

void SetDebugLog(bool on) { g_on = on; }
bool DebugLogOn() { return g_on; }

void DebugLine(SOCKET s, const std::string& text) {
  if (!g_on) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  char head[64];
  std::snprintf(head, sizeof head, "%04u-%02u-%02u %02u:%02u:%02u.%03u [%llu] ", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds, (unsigned long long)s);
  Append(head + text + "\r\n");
}

void DebugPdu(SOCKET s, bool sent, const std::vector<uint8_t>& pdu) {
  if (!g_on) return;
  DebugLine(s, std::string(sent ? "sent " : "received ") + DescribePdu(pdu.data(), pdu.size()));
}
}  // namespace tarvex::smpp
