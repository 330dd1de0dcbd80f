#include "base/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tarvex {
namespace {
class RealClock : public Clock {
 public:
  uint64_t NowMs() override {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
RealClock g_real;
std::atomic<Clock*> g_clock{&g_real};
}  // namespace

Clock& GetClock() { return *g_clock.load(); }
void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_real); }
}  // namespace tarvex
