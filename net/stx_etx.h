// Frames of the text protocols that wrap each message in STX (0x02) ... ETX
// (0x03), such as UCP/EMI and CIMD2: a scanner that takes bytes as they come
// and hands out whole frame bodies, and a bounded read of the next frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/transport.h"

namespace tarvex::net {
inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEtx = 0x03;

struct FrameLimits {
  size_t maxBody = 8192;  // bytes between STX and ETX
  size_t maxJunk = 1024;  // bytes tolerated outside frames (banners, line ends)
};

enum class FrameStatus {
  NeedMore,   // no whole frame yet
  Frame,      // body() holds one frame, STX and ETX removed
  Oversized,  // a frame grew beyond maxBody
  Garbage,    // more than maxJunk bytes outside any frame
};

class FrameScanner {
 public:
  explicit FrameScanner(FrameLimits limits = {}) : limits_(limits) {}
  // Takes bytes from data[*used] on until a frame is whole or an error is
  // found; *used tells how far it read. After Frame the next call starts a
  // new frame; after an error the scanner stays in that error.
  FrameStatus Feed(const uint8_t* data, size_t n, size_t* used);
  const std::string& body() const { return body_; }

 private:
  FrameLimits limits_;
  std::string body_;
  bool inFrame_ = false;
  bool done_ = false;
  size_t junk_ = 0;
  FrameStatus error_ = FrameStatus::NeedMore;
};

enum class ReadStatus { Frame, Timeout, Closed, Error, Oversized, Garbage };

// Reads until the scanner has a whole frame or the deadline (NowMs) passes.
// Bytes after the frame stay in `pending` for the next call.
class FrameReader {
 public:
  FrameReader(Transport& t, FrameLimits limits = {}) : t_(t), scanner_(limits) {}
  ReadStatus Next(uint64_t deadline, std::string* body);

 private:
  Transport& t_;
  FrameScanner scanner_;
  std::string pending_;
};
}  // namespace tarvex::net
