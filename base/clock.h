// The one clock/sleep seam: every bounded wait of the program (120 x 1 s
// service waits, 60 s drains, 30 x 1 s shutdown) sleeps through it, so tests
// can run those waits instantly.
#pragma once
#include <cstdint>

namespace tarvex {
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMs() = 0;        // monotonic milliseconds
  virtual void SleepMs(uint32_t ms) = 0;
};

Clock& GetClock();
// Installs a clock (tests); nullptr restores the real one.
void SetClock(Clock* clock);
}  // namespace tarvex
