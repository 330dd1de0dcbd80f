// The socket under a TLS session as its bounded loops see it, together with
// the clock they measure by: every read and every send of one call waits no
// later than one deadline, so a peer that trickles its bytes (or takes them
// one at a time) cannot stretch the wait. Tested natively on a fake clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvex::tls {
class Wire {
 public:
  virtual ~Wire() = default;
  virtual uint64_t NowMs() = 0;
  // Up to ms for the socket to be readable (writable): 1 yes, 0 not in time, -1 error.
  virtual int WaitReadable(uint64_t ms) = 0;
  virtual int WaitWritable(uint64_t ms) = 0;
  // What the socket holds: a count > 0, 0 when the peer closed, < 0 on error.
  virtual int Read(char* buffer, int size) = 0;
  // Sends some of the bytes within ms: a count > 0, or <= 0 on error or time out.
  virtual int Write(const char* data, int size, uint64_t ms) = 0;
};

enum class ReadResult { kData, kClosed, kTimeout, kError };

// One read into `in`, waiting no later than `deadline`.
ReadResult ReadMore(Wire& wire, uint64_t deadline, std::vector<char>& in);
// Reads until `enough()` holds (checked first), all by the one deadline.
ReadResult ReadUntil(Wire& wire, uint64_t deadline, std::vector<char>& in, const std::function<bool()>& enough);
// The same for at most timeoutMs from now in all: one read call of a session.
ReadResult ReadWithin(Wire& wire, uint64_t timeoutMs, std::vector<char>& in, const std::function<bool()>& enough);
// Sends every byte by the deadline; false when the time ran out or the socket failed.
bool WriteAll(Wire& wire, uint64_t deadline, const char* data, size_t size);
}  // namespace tarvex::tls
