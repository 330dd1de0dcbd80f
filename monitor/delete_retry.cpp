#include "monitor/delete_retry.h"

#include <windows.h>

#include <cstring>

#include "base/clock.h"
#include "win/config.h"

namespace tarvex {
namespace {
DWORD WINAPI RetryWorker(void* param) {
  char* path = static_cast<char*>(param);
  RetryDeletion(path);
  delete[] path;
  return 0;
}
}  // namespace

void RetryDeletion(const std::string& path) {
  Clock& clock = GetClock();
  uint64_t started = clock.NowMs() / 1000;
  while (FileExists(path) && clock.NowMs() / 1000 - started < 120) {
    DeleteFileA(path.c_str());
    if (FileExists(path)) clock.SleepMs(5000);
  }
}

void StartDeletionRetry(const std::string& path) {
  // A longer path cut to fit could name another file.
  if (path.size() > MAX_PATH) return;
  char* copy = new char[MAX_PATH + 1];
  strncpy(copy, path.c_str(), MAX_PATH);
  copy[MAX_PATH] = '\0';
  HANDLE thread = CreateThread(nullptr, 0, RetryWorker, copy, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
  } else {
    delete[] copy;
  }
}
}  // namespace tarvex
