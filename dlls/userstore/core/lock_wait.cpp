#include "dlls/userstore/core/lock_wait.h"

namespace tarvex::users {
bool WaitForLock(const std::function<bool()>& take, Clock& clock, uint64_t waitMs, uint32_t stepMs) {
  const uint64_t deadline = clock.NowMs() + waitMs;
  for (;;) {
    if (take()) return true;
    if (clock.NowMs() >= deadline) return false;
    clock.SleepMs(stepMs);
  }
}
}  // namespace tarvex::users
