// A byte stream with bounded waits, whatever carries it (a socket in the
// DLLs, a scripted feed in tests and fuzzers).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tarvex::net {
class Transport {
 public:
  static constexpr int kTimeout = -2;
  static constexpr int kError = -1;
  virtual ~Transport() = default;
  // Sends every byte; false when that failed.
  virtual bool Send(const uint8_t* data, size_t n) = 0;
  // Up to n bytes within timeoutMs: the count (>0), 0 when the peer closed,
  // kTimeout or kError.
  virtual int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) = 0;
  virtual uint64_t NowMs() = 0;
};
}  // namespace tarvex::net
