// The stand-in gateway service registered and running for one test; removed
// again afterwards (also a registration a failed run left behind).
//
//   RunningGateway gateway;
//   ASSERT_TRUE(gateway.running);
#pragma once

namespace tarvex::test {
struct RunningGateway {
  RunningGateway();
  ~RunningGateway();
  RunningGateway(const RunningGateway&) = delete;
  RunningGateway& operator=(const RunningGateway&) = delete;
  bool running = false;
};
}  // namespace tarvex::test
