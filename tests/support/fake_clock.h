// A clock for tests: install it with tarvex::SetClock(&clock) and every
// bounded wait of the code under test returns at once, advancing this
// clock's time instead.
//
//   tarvex::FakeClock clock;
//   tarvex::SetClock(&clock);
//   ... run the operation ...
//   EXPECT_EQ(clock.slept_, 120000u);
//   tarvex::SetClock(nullptr);
#pragma once
#include <cstdint>

#include "base/clock.h"

namespace tarvex {
// A clock whose sleeps only advance its own time; tests install it.
class FakeClock : public Clock {
 public:
  uint64_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; sleeps_ += 1; slept_ += ms; }
  uint64_t now_ = 1000000;
  uint64_t sleeps_ = 0;
  uint64_t slept_ = 0;
};
}  // namespace tarvex
