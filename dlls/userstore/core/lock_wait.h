// The account store's wait for its file lock, measured on a clock: a fixed
// count of short sleeps lasts as long as the system timer makes it (5 000
// sleeps of 2 ms are 78 s on a 15.6 ms timer), a deadline does not.
#pragma once
#include <cstdint>
#include <functional>

#include "base/clock.h"

namespace tarvex::users {
// Tries `take` until it succeeds or `waitMs` of the clock have passed,
// sleeping `stepMs` between tries; true when it succeeded.
bool WaitForLock(const std::function<bool()>& take, Clock& clock, uint64_t waitMs, uint32_t stepMs);
}  // namespace tarvex::users
