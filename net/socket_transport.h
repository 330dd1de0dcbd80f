// The plain TCP socket as a Transport: each wait for room to send or for
// data is bounded by select().
#pragma once
#include <winsock2.h>

#include "net/transport.h"

namespace tarvex::net {
class SocketTransport : public Transport {
 public:
  SocketTransport(SOCKET s, uint32_t sendWaitMs) : s_(s), sendWaitMs_(sendWaitMs) {}
  bool Send(const uint8_t* data, size_t n) override;
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override;
  uint64_t NowMs() override;

 private:
  SOCKET s_;
  uint32_t sendWaitMs_;
};

// True when the socket has a peer (a connected TCP socket).
bool IsConnected(SOCKET s);
}  // namespace tarvex::net
