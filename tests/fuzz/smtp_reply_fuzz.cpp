// Whatever an SMTP server sends, in whatever pieces, the reply reader ends
// with a result inside its bounds: no crash, no zero byte in the text, a
// complete reply always has a code, and the wait never runs past its limit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "monitor/smtp_reply.h"
#include "tests/support/fake_clock.h"

namespace {
using namespace tarvex;

class Feed : public ReplySource {
 public:
  Feed(const uint8_t* d, size_t n, FakeClock& clock) : data_(d), size_(n), clock_(clock) {}
  int WaitReadable(uint32_t ms) override {
    if (pos_ >= size_) {
      clock_.SleepMs(ms);
      return 0;
    }
    // the next byte picks a pause of 0..7 s before the piece
    uint32_t pause = (data_[pos_] % 8) * 1000;
    if (pause > ms) {
      clock_.SleepMs(ms);
      ++pos_;
      return 0;
    }
    clock_.SleepMs(pause);
    return 1;
  }
  size_t Waiting() override {
    if (pos_ >= size_) return 0;
    return 1 + data_[pos_] % 13;
  }
  int Read(char* out, size_t n) override {
    size_t k = std::min(n, size_ - pos_);
    std::memcpy(out, data_ + pos_, k);
    pos_ += k;
    return int(k);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  FakeClock& clock_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeClock clock;
  Feed feed(data, size, clock);
  uint64_t start = clock.NowMs();
  unsigned timeout = 1 + (size ? data[0] % 15 : 0);
  SmtpReply r = ReadSmtpReply(feed, clock, timeout);
  if (clock.NowMs() - start > uint64_t(timeout) * 1000 * kReplyTotalFactor) __builtin_trap();
  if (r.text.find('\0') != std::string::npos) __builtin_trap();
  if (r.text.size() > kReplyMaxBytes + 1) __builtin_trap();
  int code = SmtpReplyCode(r.text);
  if (r.complete && code < 0) __builtin_trap();
  if (code > 999) __builtin_trap();
  if (r.accepted != SmtpReplyAccepted(r.text)) __builtin_trap();
  // the reader of whole texts takes any bytes too
  std::string raw(reinterpret_cast<const char*>(data), size);
  (void)SmtpReplyAccepted(raw);
  return 0;
}
