// Whatever an SMPP server sends, the client's wait for an answer ends with a
// result: no crash, no read past a buffer, no endless loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dlls/smpplink/core/smpp_errors.h"
#include "dlls/smpplink/core/smpp_pdu.h"
#include "dlls/smpplink/core/smpp_session.h"

namespace {
using namespace tarvex::smpp;

class Feed : public Transport {
 public:
  Feed(const uint8_t* d, size_t n) : data_(d), size_(n) {}
  bool Send(const uint8_t*, size_t, uint32_t) override { return true; }
  int Receive(uint8_t* out, size_t n, uint32_t timeoutMs) override {
    ++now_;
    if (pos_ >= size_) {
      now_ += timeoutMs;
      return kTimeout;
    }
    // the first byte of the rest picks the piece size
    size_t k = 1 + data_[pos_] % 7;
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
  Pdu answer;
  auto request = EncodeEmpty(kUnbind, 0, 1);
  int r = Exchange(feed, request, kUnbind | kResponseBit, 1, limits,
                   [](bool, const std::vector<uint8_t>& pdu) {
                     std::string line = DescribePdu(pdu.data(), pdu.size());
                     if (line.empty()) __builtin_trap();
                   },
                   &answer);
  if (r < 0) __builtin_trap();
  if (ErrorText(r).empty()) __builtin_trap();
  // the readers of the answer bodies take any bytes too
  (void)DecodeBindResp(answer);
  (void)DecodeSubmitResp(answer);
  Pdu asBind = answer;
  asBind.id = kBindTransmitter;
  (void)DecodeBind(asBind);
  asBind.id = kSubmitSm;
  (void)DecodeSubmit(asBind);
  return 0;
}
