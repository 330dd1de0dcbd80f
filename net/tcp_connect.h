// The TCP connect routine and the graceful close that every network test of
// the program shares.
#pragma once
#include <winsock2.h>

#include <cstdint>
#include <vector>

namespace tarvex {
// Connects the caller's unconnected TCP/IPv4 socket (possibly bound to a local
// port) to host:port. The host may be a dotted address or a name, either with
// a "#n" suffix; a name's addresses are each tried once, starting at an index
// taken from the milliseconds since system start. On failure the caller still
// owns the socket.
bool TcpConnect(SOCKET s, const char* host, unsigned port);

// The attempts over the resolved addresses (network byte order), from
// startIndex % count on, wrapping; true once one connected.
bool TcpConnectAddresses(SOCKET s, const std::vector<uint32_t>& addresses, unsigned port, uint64_t startIndex);

// 1 when the socket is readable, 0 when nothing arrived within ms, -1 when
// the wait failed. Polls so that the wait is measured on the clock seam.
int WaitReadable(SOCKET s, uint32_t ms);

// Total time the graceful close keeps draining a peer that stays open.
inline constexpr uint32_t kCloseDrainMs = 60000;
// Shuts down the sending side of a connected socket, reads and discards what
// the peer still sends until it closes (bounded by kCloseDrainMs on the clock
// seam), then closes the socket. Always releases the socket.
void GracefulClose(SOCKET s);
}  // namespace tarvex
