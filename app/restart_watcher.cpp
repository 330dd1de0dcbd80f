#include "app/restart_watcher.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "app/restart_rules.h"
#include "base/clock.h"
#include "base/text.h"
#include "base/yesno.h"
#include "contracts/userstore.h"
#include "win/config.h"
#include "win/ini.h"

namespace tarvex {
namespace {
std::string ReadTrigger(size_t maxChars) {
  std::string buf(maxChars + 1, '\0');
  DWORD n = SMSIniGetProfileString("PELDOR", "ConfigurationUpdateTriggerRestart", "", buf.data(), (DWORD)buf.size());
  buf.resize(n < buf.size() ? n : buf.size() - 1);
  return buf;
}

bool CacheQSize() { return IsYes(IniRead(App().iniPath, "PELDOR", "CacheQSize", "")); }

uint32_t ReadQueueCounter() {
  std::string path = StatsDir() + "SMSQSIZE" + ".CTR";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  char bytes[4];
  DWORD got = 0;
  if (!ReadFile(h, bytes, sizeof bytes, &got, nullptr)) got = 0;
  CloseHandle(h);
  return QueueCounterFromBytes(std::string_view(bytes, got));
}

long CountRequestFiles(const std::string& dir) {
  long n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*.REQ").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

// Relaunches the program and ends this copy; the open sheet goes without
// applying anything. A failed relaunch still ends the process.
[[noreturn]] void Relaunch() {
  std::string exe = ExePath();
  ShellExecuteA(nullptr, nullptr, exe.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  ExitProcess(0);
}

DWORD WINAPI WatcherThread(void*) {
  AppState& app = App();
  app.watcherDone = false;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the shell
  Clock& clock = GetClock();
  std::string atStart = ReadTrigger(50);
  uint64_t interval = QueueRefreshSeconds(CacheQSize());
  uint64_t lastScan = 0;
  while (!app.stopWatcher) {
    if (TriggerCallsForRestart(ReadTrigger(500), atStart)) Relaunch();
    uint64_t now = clock.NowMs() / 1000;
    if (lastScan == 0 || now - lastScan >= interval) {
      app.cachedQueueSize = ScanQueueSize();
      lastScan = now;
    }
    clock.SleepMs(500);
  }
  CoUninitialize();
  app.watcherDone = true;
  return 0;
}
}  // namespace

long ScanQueueSize() {
  bool cache = CacheQSize();
  long total = cache ? (long)ReadQueueCounter() : 0;
  std::string queue = WithBackslash(QueueDir());
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((queue + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return total;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsCountedQueueDirectory(fd.cFileName, cache)) continue;
    std::string name = fd.cFileName;
    total += CountRequestFiles(name == "." ? queue : queue + name + "\\");
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return total;
}

void StartRestartWatcher() {
  AppState& app = App();
  app.stopWatcher = false;
  // Cleared here as well as in the thread, so a stop that comes before the
  // thread has run still waits for it.
  app.watcherDone = false;
  HANDLE t = CreateThread(nullptr, 0, WatcherThread, nullptr, 0, nullptr);
  if (t) CloseHandle(t);
  else app.watcherDone = true;
}

void StopRestartWatcher() {
  AppState& app = App();
  app.stopWatcher = true;
  Clock& clock = GetClock();
  for (int i = 0; i < 30 && !app.watcherDone; ++i) clock.SleepMs(1000);
}
}  // namespace tarvex
