// A plain TCP server on a free loopback port, run by a thread of the test:
// it accepts each client, remembers its address, and either waits for the
// client to close (then closes too) or answers a text at once and closes.
//
// Usage:
//   tarvex::test::LoopbackListener server;             // waits for the close
//   tarvex::test::LoopbackListener text("HTTP/1.0 400 Bad\r\n\r\n");
//   ... connect to 127.0.0.1:server.Port() ...
//   EXPECT_EQ(server.Accepted(), 1u);
#pragma once
#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>

namespace tarvex::test {
class LoopbackListener {
 public:
  explicit LoopbackListener(std::string answer = "");
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  unsigned Port() const { return port_; }
  // Clients accepted so far.
  unsigned Accepted() const { return accepted_; }

 private:
  void Run();
  SOCKET listener_ = INVALID_SOCKET;
  unsigned port_ = 0;
  std::string answer_;
  std::atomic<unsigned> accepted_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
}  // namespace tarvex::test
