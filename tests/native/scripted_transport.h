// A transport for the protocol-client tests: what the peer sends comes in
// the pieces given (each piece one Receive), the clock moves only when a
// wait runs out, and everything the client sends is kept.
#pragma once
#include <deque>
#include <string>

#include "net/transport.h"

namespace tarvex::test {
class ScriptedTransport : public net::Transport {
 public:
  // After the pieces: the peer closes (close=true) or stays silent.
  ScriptedTransport(std::deque<std::string> pieces, bool closeAtEnd) : pieces_(std::move(pieces)), close_(closeAtEnd) {}
  bool Send(const uint8_t* data, size_t n) override {
    if (failSend) return false;
    sent.append(reinterpret_cast<const char*>(data), n);
    return true;
  }
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override {
    if (pieces_.empty()) {
      if (close_) return 0;
      now_ += timeoutMs;
      return kTimeout;
    }
    std::string& p = pieces_.front();
    size_t k = p.size() < n ? p.size() : n;
    p.copy(reinterpret_cast<char*>(data), k);
    p.erase(0, k);
    if (p.empty()) pieces_.pop_front();
    return int(k);
  }
  uint64_t NowMs() override { return now_; }

  std::string sent;
  bool failSend = false;

 private:
  std::deque<std::string> pieces_;
  bool close_;
  uint64_t now_ = 0;
};
}  // namespace tarvex::test
