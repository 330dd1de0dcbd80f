// The one wait on a socket. It polls and sleeps through the clock seam, so a
// test's fake clock ends it at once and every wait keeps its bound.
#pragma once
#include <winsock2.h>

#include <cstdint>

namespace tarvex {
enum class SocketReady { Read, Write };

// 1 ready, 0 not within ms, -1 the wait failed.
int WaitForSocket(SOCKET s, SocketReady what, uint32_t ms);
}  // namespace tarvex
