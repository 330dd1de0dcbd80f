#include "modem/overlapped_io.h"

#include <algorithm>

#include "base/clock.h"

namespace tarvex::modem {
namespace {
constexpr DWORD kSliceMs = 50;

struct Event {
  HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ~Event() {
    if (h) CloseHandle(h);
  }
};

IoResult Run(HANDLE h, bool write, void* buf, DWORD len, uint64_t ms, DWORD* moved) {
  *moved = 0;
  Event ev;
  if (!ev.h) return IoResult::Failed;
  OVERLAPPED ov = {};
  ov.hEvent = ev.h;
  BOOL started = write ? WriteFile(h, buf, len, nullptr, &ov) : ReadFile(h, buf, len, nullptr, &ov);
  if (!started) {
    DWORD e = GetLastError();
    if (e == ERROR_TIMEOUT) return IoResult::Done;
    if (e != ERROR_IO_PENDING) return IoResult::Failed;
    if (!WaitSignalled(ev.h, ms)) CancelIo(h);
  }
  DWORD n = 0;
  // Waits for the completion, or for the cancellation just requested.
  GetOverlappedResult(h, &ov, &n, TRUE);
  *moved = std::min(n, len);
  return IoResult::Done;
}
}  // namespace

bool WaitSignalled(HANDLE event, uint64_t ms) {
  Clock& clock = GetClock();
  uint64_t start = clock.NowMs();
  for (;;) {
    uint64_t spent = clock.NowMs() - start;
    if (spent >= ms) return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    DWORD slice = (DWORD)std::min<uint64_t>(ms - spent, kSliceMs);
    if (WaitForSingleObject(event, slice) == WAIT_OBJECT_0) return true;
  }
}

IoResult ReadOverlapped(HANDLE h, void* buf, DWORD len, uint64_t ms, DWORD* moved) {
  return Run(h, false, buf, len, ms, moved);
}
IoResult WriteOverlapped(HANDLE h, const void* buf, DWORD len, uint64_t ms, DWORD* moved) {
  return Run(h, true, const_cast<void*>(buf), len, ms, moved);
}
}  // namespace tarvex::modem
