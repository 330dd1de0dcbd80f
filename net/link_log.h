// The debug log of a protocol library: one file in the gateway's debug log
// directory, one time-stamped line per message and per call result while
// debug mode is on. A missing directory means no log.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <string>

namespace tarvex::net {
class LinkLog {
 public:
  explicit LinkLog(const char* fileName) : fileName_(fileName) {}
  void SetOn(bool on) { on_ = on; }
  bool On() const { return on_; }
  void Line(SOCKET s, const std::string& text);

 private:
  const char* fileName_;
  std::atomic<bool> on_{false};
};
}  // namespace tarvex::net
