// Whatever a CIMD2 server sends, the client's wait for the login answer ends
// with a result: no crash, no read past a buffer, no endless loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dlls/cimdlink/core/cimd_errors.h"
#include "dlls/cimdlink/core/cimd_frame.h"
#include "dlls/cimdlink/core/cimd_login.h"
#include "net/transport.h"

namespace {
using namespace tarvex::cimd;

class Feed : public tarvex::net::Transport {
 public:
  Feed(const uint8_t* d, size_t n) : data_(d), size_(n) {}
  bool Send(const uint8_t*, size_t) override { return true; }
  int Receive(uint8_t* out, size_t n, uint32_t timeoutMs) override {
    ++now_;
    if (pos_ >= size_) {
      now_ += timeoutMs;
      return kTimeout;
    }
    // the first byte of the rest picks the piece size
    size_t k = 1 + data_[pos_] % 13;
    if (k > n) k = n;
    if (k > size_ - pos_) k = size_ - pos_;
    for (size_t i = 0; i < k; ++i) out[i] = data_[pos_ + i];
    pos_ += k;
    return int(k);
  }
  uint64_t NowMs() override { return now_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint64_t now_ = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Feed feed(data, size);
  Limits limits;
  limits.waitMs = 1000;
  auto observe = [](bool, const Message& m) {
    if (Describe(m).empty()) __builtin_trap();
  };
  int r = Login(feed, 3, "tarvex", "secret", limits, observe);
  if (r < 0) __builtin_trap();
  if (ErrorText(r).empty()) __builtin_trap();
  // the body reader on its own takes any bytes too
  ParseError e;
  (void)ParseBody(std::string(reinterpret_cast<const char*>(data), size), &e);
  return 0;
}
