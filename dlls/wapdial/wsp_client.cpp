// WSPConnect, WSPRequest, WSPDisconnect: a connectionless WSP client over
// UDP. A Get goes out in one datagram and is sent again while no Reply with
// its transaction id has come; the whole wait is bounded through the clock.
#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <mutex>
#include <string>

#include "base/clock.h"
#include "contracts/wapdial.h"
#include "dlls/wapdial/core/gateway_address.h"
#include "dlls/wapdial/core/wsp_pdu.h"
#include "dlls/wapdial/debug_log.h"
#include "net/socket_wait.h"

namespace {
constexpr uint32_t kReplyLimitMs = 15000;   // a gateway that fetches from a slow origin
constexpr uint32_t kResendMs = 3000;        // a datagram lost on the way
constexpr size_t kDatagramMax = 65536;

std::mutex g_lock;
SOCKET g_socket = INVALID_SOCKET;
uint8_t g_tid = 0;
bool g_winsock = false;

void CloseSession() {
  if (g_socket != INVALID_SOCKET) closesocket(g_socket);
  g_socket = INVALID_SOCKET;
}
}  // namespace

int WSPConnect(const char* wapGateway) {
  std::lock_guard<std::mutex> hold(g_lock);
  CloseSession();
  auto gateway = tarvex::wsp::ParseGateway(wapGateway ? wapGateway : "");
  if (!gateway || gateway->http) return WSAEINVAL;
  if (!g_winsock) {
    WSADATA data;
    if (int r = WSAStartup(MAKEWORD(2, 2), &data)) return r;
    g_winsock = true;
  }
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return WSAGetLastError();
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(gateway->port);
  inet_pton(AF_INET, gateway->host.c_str(), &to.sin_addr);
  // connected, so only the gateway's datagrams arrive
  if (connect(s, (sockaddr*)&to, sizeof to) == SOCKET_ERROR) {
    int e = WSAGetLastError();
    closesocket(s);
    return e;
  }
  g_socket = s;
  g_tid = uint8_t(GetTickCount());
  return 0;
}

int WSPDisconnect(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  CloseSession();
  return 0;
}

int WSPRequest(const char* url, char* response, int size) {
  if (response && size > 0) response[0] = 0;
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_socket == INVALID_SOCKET) return -2;
  uint8_t tid = ++g_tid;
  std::string get = tarvex::wsp::EncodeGet(tid, url ? url : "");
  tarvex::Clock& clock = tarvex::GetClock();
  uint64_t start = clock.NowMs(), lastSend = 0;
  bool sent = false;
  std::string buffer(kDatagramMax, '\0');
  for (;;) {
    uint64_t now = clock.NowMs();
    if (now - start >= kReplyLimitMs) {
      tarvex::wapdial::DebugLine(std::string("WSP Get ") + (url ? url : "") + ": no reply");
      return -1;
    }
    if (!sent || now - lastSend >= kResendMs) {
      send(g_socket, get.data(), int(get.size()), 0);
      sent = true;
      lastSend = now;
    }
    int ready = tarvex::WaitForSocket(g_socket, tarvex::SocketReady::Read, 200);
    if (ready < 0) return -1;
    if (ready == 0) continue;
    int got = recv(g_socket, buffer.data(), int(buffer.size()), 0);
    // an ICMP "port unreachable" surfaces as a reset on the next receive:
    // nobody listens there
    if (got == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAECONNRESET || WSAGetLastError() == WSAECONNREFUSED) {
        tarvex::wapdial::DebugLine(std::string("WSP Get ") + (url ? url : "") + ": nobody listens");
        return -1;
      }
      continue;
    }
    auto reply = tarvex::wsp::DecodeReply(std::string_view(buffer.data(), size_t(got)));
    if (!reply || reply->tid != tid) continue;  // junk, or the answer to an earlier Get
    tarvex::wapdial::DebugLine(std::string("WSP Get ") + (url ? url : "") + ": status " +
                               std::to_string(reply->status) + ", " + reply->contentType + ", " +
                               std::to_string(reply->body.size()) + " bytes");
    if (response && size > 0) {
      size_t n = reply->body.size() < size_t(size - 1) ? reply->body.size() : size_t(size - 1);
      memcpy(response, reply->body.data(), n);
      response[n] = 0;
    }
    return reply->status ? reply->status : reply->wspStatus;
  }
}
