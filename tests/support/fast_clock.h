// A clock for tests that wait on real I/O: real elapsed time runs `factor`
// times faster, and sleeps return at once (only advancing the time). A
// silent modem's 30 s read then ends after 1.5 s of real time, and a 15 s
// pause costs nothing but is recorded.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/clock.h"

namespace tarvex::test {
class FastClock : public Clock {
 public:
  explicit FastClock(uint64_t factor = 20) : factor_(factor), start_(GetTickCount64()) { SetClock(this); }
  ~FastClock() override { SetClock(nullptr); }
  uint64_t NowMs() override { return 1000000 + (GetTickCount64() - start_) * factor_ + slept_; }
  void SleepMs(uint32_t ms) override {
    slept_ += ms;
    sleeps.push_back(ms);
  }
  std::vector<uint32_t> sleeps;

 private:
  uint64_t factor_;
  uint64_t start_;
  uint64_t slept_ = 0;
};

// A clock whose sleeps take 1/`divisor` of their time for real while the
// time advances in full, so another thread or process can act while a
// library's 60 s wait, polled in steps, runs in well under a second. Not
// installed by itself: hand it to the library under test.
class ScaledSleepClock : public Clock {
 public:
  explicit ScaledSleepClock(uint32_t divisor) : divisor_(divisor) {}
  uint64_t NowMs() override { return now_; }
  void SleepMs(uint32_t ms) override {
    Sleep(ms / divisor_);
    now_ += ms;
  }
  std::atomic<uint64_t> now_{1000000};

 private:
  uint32_t divisor_;
};
}  // namespace tarvex::test
