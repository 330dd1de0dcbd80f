#include "net/stx_etx.h"

namespace tarvex::net {
FrameStatus FrameScanner::Feed(const uint8_t* data, size_t n, size_t* used) {
  *used = 0;
  if (error_ != FrameStatus::NeedMore) return error_;
  if (done_) {
    body_.clear();
    done_ = false;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = data[i];
    if (!inFrame_) {
      if (c == kStx) {
        inFrame_ = true;
        body_.clear();
      } else if (++junk_ > limits_.maxJunk) {
        *used = i + 1;
        return error_ = FrameStatus::Garbage;
      }
      continue;
    }
    if (c == kEtx) {
      inFrame_ = false;
      done_ = true;
      *used = i + 1;
      return FrameStatus::Frame;
    }
    if (c == kStx) {
      // a frame cut short by a new one: what came before is junk
      junk_ += body_.size() + 1;
      body_.clear();
      if (junk_ > limits_.maxJunk) {
        *used = i + 1;
        return error_ = FrameStatus::Garbage;
      }
      continue;
    }
    if (body_.size() >= limits_.maxBody) {
      *used = i + 1;
      return error_ = FrameStatus::Oversized;
    }
    body_.push_back(char(c));
  }
  *used = n;
  return FrameStatus::NeedMore;
}

ReadStatus FrameReader::Next(uint64_t deadline, std::string* body) {
  uint8_t buf[512];
  for (;;) {
    if (!pending_.empty()) {
      size_t used = 0;
      FrameStatus s = scanner_.Feed(reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size(), &used);
      pending_.erase(0, used);
      if (s == FrameStatus::Frame) {
        *body = scanner_.body();
        return ReadStatus::Frame;
      }
      if (s == FrameStatus::Oversized) return ReadStatus::Oversized;
      if (s == FrameStatus::Garbage) return ReadStatus::Garbage;
    }
    uint64_t now = t_.NowMs();
    if (now >= deadline) return ReadStatus::Timeout;
    uint64_t left = deadline - now;
    int r = t_.Receive(buf, sizeof buf, uint32_t(left > 0xFFFFFFFFu ? 0xFFFFFFFFu : left));
    if (r == 0) return ReadStatus::Closed;
    if (r == Transport::kTimeout) return ReadStatus::Timeout;
    if (r < 0 || size_t(r) > sizeof buf) return ReadStatus::Error;
    pending_.append(reinterpret_cast<const char*>(buf), size_t(r));
  }
}
}  // namespace tarvex::net
