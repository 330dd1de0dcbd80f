#include "net/tcp_connect.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <string>

#include "base/clock.h"
#include "net/tcp_rules.h"

namespace tarvex {
namespace {
bool ConnectOnce(SOCKET s, uint32_t address, unsigned port) {
  // 0.0.0.0 is no peer; Windows refuses it, some stacks would quietly reach
  // the local machine instead
  if (address == INADDR_ANY) return false;
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((u_short)port);
  sa.sin_addr.s_addr = address;
  if (connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
  // Some stacks (Wine) report the refusal of the previous attempt on this
  // socket once more as an abort; that is not this address's answer.
  if (WSAGetLastError() != WSAECONNABORTED) return false;
  return connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

std::vector<uint32_t> Resolve(const std::string& name) {
  std::vector<uint32_t> out;
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* p = list; p; p = p->ai_next) {
    if (p->ai_family != AF_INET || !p->ai_addr) continue;
    uint32_t a = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
    // the resolver lists an address once per socket type it supports
    if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  }
  freeaddrinfo(list);
  return out;
}

}  // namespace

int WaitReadable(SOCKET s, uint32_t ms) {
  Clock& clock = GetClock();
  const uint64_t start = clock.NowMs();
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval zero = {0, 0};
    int r = select(0, &set, nullptr, nullptr, &zero);
    if (r != 0) return r > 0 ? 1 : -1;
    uint64_t waited = clock.NowMs() - start;
    if (waited >= ms) return 0;
    clock.SleepMs((uint32_t)std::min<uint64_t>(10, ms - waited));
  }
}

bool TcpConnectAddresses(SOCKET s, const std::vector<uint32_t>& addresses, unsigned port, uint64_t startIndex) {
  for (size_t i : AttemptOrder(addresses.size(), startIndex))
    if (ConnectOnce(s, addresses[i], port)) return true;
  return false;
}

bool TcpConnect(SOCKET s, const char* host, unsigned port) {
  std::string copy = ConnectHost(host ? host : "");
  if (std::optional<std::string> dotted = DottedAddress(copy)) {
    in_addr a = {};
    if (inet_pton(AF_INET, dotted->c_str(), &a) != 1) return false;
    return ConnectOnce(s, a.s_addr, port);
  }
  std::vector<uint32_t> addresses = Resolve(TrimTrailingControls(copy));
  return TcpConnectAddresses(s, addresses, port, GetTickCount64());
}

void GracefulClose(SOCKET s) {
  if (s == INVALID_SOCKET) return;
  sockaddr_in peer = {};
  int len = sizeof peer;
  if (getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) == 0) {
    shutdown(s, SD_SEND);
    Clock& clock = GetClock();
    const uint64_t start = clock.NowMs();
    char sink[500];
    while (clock.NowMs() - start < kCloseDrainMs) {
      int ready = WaitReadable(s, 5000);
      if (ready < 0) break;
      if (ready == 0) {
        clock.SleepMs(100);
        continue;
      }
      u_long pending = 0;
      if (ioctlsocket(s, FIONREAD, &pending) != 0 || pending == 0) break;  // the peer closed
      int got = recv(s, sink, sizeof sink, 0);
      if (got <= 0) break;
    }
  }
  closesocket(s);
}
}  // namespace tarvex
