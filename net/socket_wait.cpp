#include "net/socket_wait.h"

#include <algorithm>

#include "base/clock.h"

namespace tarvex {
int WaitForSocket(SOCKET s, SocketReady what, uint32_t ms) {
  constexpr uint32_t kPollMs = 10;
  Clock& clock = GetClock();
  const uint64_t start = clock.NowMs();
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval zero = {0, 0};
    int r = what == SocketReady::Read ? select(0, &set, nullptr, nullptr, &zero)
                                      : select(0, nullptr, &set, nullptr, &zero);
    if (r != 0) return r > 0 ? 1 : -1;
    uint64_t waited = clock.NowMs() - start;
    if (waited >= ms) return 0;
    clock.SleepMs((uint32_t)std::min<uint64_t>(kPollMs, ms - waited));
  }
}
}  // namespace tarvex
