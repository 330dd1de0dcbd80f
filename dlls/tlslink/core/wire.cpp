#include "dlls/tlslink/core/wire.h"

#include <algorithm>

namespace tarvex::tls {
ReadResult ReadMore(Wire& wire, uint64_t deadline, std::vector<char>& in) {
  uint64_t now = wire.NowMs();
  if (now >= deadline) return ReadResult::kTimeout;
  int w = wire.WaitReadable(deadline - now);
  if (w == 0) return ReadResult::kTimeout;
  if (w < 0) return ReadResult::kError;
  char buf[16384];
  int n = wire.Read(buf, sizeof buf);
  if (n == 0) return ReadResult::kClosed;
  if (n < 0 || n > (int)sizeof buf) return ReadResult::kError;
  in.insert(in.end(), buf, buf + n);
  return ReadResult::kData;
}

ReadResult ReadUntil(Wire& wire, uint64_t deadline, std::vector<char>& in, const std::function<bool()>& enough) {
  for (;;) {
    if (enough()) return ReadResult::kData;
    ReadResult r = ReadMore(wire, deadline, in);
    if (r != ReadResult::kData) return r;
  }
}

ReadResult ReadWithin(Wire& wire, uint64_t timeoutMs, std::vector<char>& in, const std::function<bool()>& enough) {
  return ReadUntil(wire, wire.NowMs() + timeoutMs, in, enough);
}

bool WriteAll(Wire& wire, uint64_t deadline, const char* data, size_t size) {
  while (size) {
    uint64_t now = wire.NowMs();
    if (now >= deadline) return false;
    if (wire.WaitWritable(deadline - now) != 1) return false;
    now = wire.NowMs();
    if (now >= deadline) return false;
    int n = wire.Write(data, (int)std::min<size_t>(size, 1 << 20), deadline - now);
    if (n <= 0 || (size_t)n > size) return false;
    data += n;
    size -= (size_t)n;
  }
  return true;
}
}  // namespace tarvex::tls
