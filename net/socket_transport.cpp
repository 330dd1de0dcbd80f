#include "net/socket_transport.h"

#include <windows.h>

namespace tarvex::net {
namespace {
// 1 ready, 0 not within ms, -1 failed.
int WaitFor(SOCKET s, bool write, uint32_t ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv = {long(ms / 1000), long(ms % 1000) * 1000};
  int r = select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &tv);
  return r > 0 ? 1 : r;
}
}  // namespace

bool SocketTransport::Send(const uint8_t* data, size_t n) {
  size_t done = 0;
  while (done < n) {
    // a peer that never reads must not hold us
    if (WaitFor(s_, true, sendWaitMs_) != 1) return false;
    int r = send(s_, reinterpret_cast<const char*>(data + done), int(n - done), 0);
    if (r <= 0) return false;
    done += size_t(r);
  }
  return true;
}

int SocketTransport::Receive(uint8_t* data, size_t n, uint32_t timeoutMs) {
  int w = WaitFor(s_, false, timeoutMs);
  if (w == 0) return kTimeout;
  if (w < 0) return kError;
  int r = recv(s_, reinterpret_cast<char*>(data), int(n), 0);
  return r >= 0 ? r : kError;
}

uint64_t SocketTransport::NowMs() { return GetTickCount64(); }

bool IsConnected(SOCKET s) {
  sockaddr_in peer = {};
  int len = sizeof peer;
  return getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
}
}  // namespace tarvex::net
