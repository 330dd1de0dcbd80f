// The account store's lock wait on a clock whose sleeps last a whole timer
// tick, as Windows' default 15.6 ms timer makes a Sleep(2) last.
#include <gtest/gtest.h>

#include "dlls/userstore/core/lock_wait.h"

namespace {
class TickClock : public tarvex::Clock {
 public:
  uint64_t NowMs() override { return now; }
  void SleepMs(uint32_t) override { now += 16; }
  uint64_t now = 5000;
};

TEST(UserStoreLock, TheWaitEndsByItsDeadlineWhateverASleepLasts) {
  TickClock clock;
  int tries = 0;
  EXPECT_FALSE(tarvex::users::WaitForLock([&] { return ++tries, false; }, clock, 10000, 2));
  EXPECT_GE(clock.now - 5000, 10000u);
  EXPECT_LT(clock.now - 5000, 10000u + 16u);  // not 5001 sleeps of 16 ms (80 s)
  EXPECT_LT(tries, 700);

  TickClock other;
  tries = 0;
  EXPECT_TRUE(tarvex::users::WaitForLock([&] { return ++tries == 3; }, other, 10000, 2));
  EXPECT_EQ(other.now, 5032u);
}
}  // namespace
