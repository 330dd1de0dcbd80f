#include "tests/support/loopback_listener.h"

namespace tarvex::test {
LoopbackListener::LoopbackListener(std::string answer) : answer_(std::move(answer)) {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener_, (sockaddr*)&a, sizeof a) != 0 || listen(listener_, 8) != 0) return;
  int len = sizeof a;
  getsockname(listener_, (sockaddr*)&a, &len);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackListener::~LoopbackListener() {
  stop_ = true;
  closesocket(listener_);
  if (thread_.joinable()) thread_.join();
}

void LoopbackListener::Run() {
  while (!stop_) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener_, &set);
    timeval tv{0, 100000};
    if (select(0, &set, nullptr, nullptr, &tv) <= 0) continue;
    SOCKET c = accept(listener_, nullptr, nullptr);
    if (c == INVALID_SOCKET) continue;
    ++accepted_;
    if (!answer_.empty()) {
      // wait for the client's first bytes, then answer and close
      char buf[512];
      recv(c, buf, sizeof buf, 0);
      send(c, answer_.data(), int(answer_.size()), 0);
      closesocket(c);
      continue;
    }
    // read until the client shuts down its side (bounded: 10 s), then close
    DWORD bound = 10000;
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, (const char*)&bound, sizeof bound);
    char buf[512];
    while (!stop_ && recv(c, buf, sizeof buf, 0) > 0) {
    }
    closesocket(c);
  }
}
}  // namespace tarvex::test
