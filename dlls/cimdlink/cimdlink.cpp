// CIMDLINK.DLL: a CIMD2 client speaking on a socket its caller owns, for
// the connection tests of the configuration program: the login operation
// with user identity and password, odd packet numbers, a checksum on every
// message sent and checked on every message received that has one.
//
// Every wait for the SMSC is bounded: the answer must come within 30 seconds
// (CIMDSetWaitLimit changes that); junk, oversized frames, a wrong checksum
// or packet number and an early close end the call with an error code that
// CIMDErrorText explains.
#include "contracts/cimdlink.h"

#include <atomic>
#include <string>

#include "base/text.h"
#include "dlls/cimdlink/core/cimd_errors.h"
#include "dlls/cimdlink/core/cimd_login.h"
#include "net/link_log.h"
#include "net/socket_transport.h"
#include "net/tcp_connect.h"

using namespace tarvex::cimd;

namespace {
constexpr uint32_t kDefaultWaitMs = 30000;
std::atomic<uint32_t> g_waitMs{kDefaultWaitMs};
std::atomic<int> g_packet{0};
tarvex::net::LinkLog g_log("CIMDDEBUG.LOG");

int Finish(SOCKET s, const char* what, int result) {
  if (g_log.On()) g_log.Line(s, tarvex::StrFormat("%s result %d %s", what, result, ErrorText(result).c_str()));
  return result;
}

int TakePacket() {
  int old = g_packet.load();
  while (!g_packet.compare_exchange_weak(old, NextPacket(old))) {
  }
  return NextPacket(old);
}
}  // namespace

CIMDLINK_API void CIMDSetDebugMode(int on) { g_log.SetOn(on != 0); }

CIMDLINK_API void CIMDSetWaitLimit(unsigned ms) { g_waitMs = ms ? ms : kDefaultWaitMs; }

CIMDLINK_API int CIMDConnect(const char*, UINT_PTR sock, const char* host, unsigned port) {
  if (sock == (UINT_PTR)INVALID_SOCKET || !host || port == 0 || port > 65535) return kErrBadArgument;
  bool ok = tarvex::TcpConnect((SOCKET)sock, host, port);
  g_log.Line((SOCKET)sock, tarvex::StrFormat("connect %s:%u %s", host, port, ok ? "ok" : "failed"));
  return ok ? 0 : kErrConnect;
}

CIMDLINK_API int CIMDBind(const char*, UINT_PTR sock, const char* user, const char* password) {
  SOCKET s = (SOCKET)sock;
  if (s == INVALID_SOCKET) return Finish(s, "login", kErrBadArgument);
  if (!tarvex::net::IsConnected(s)) return Finish(s, "login", kErrSend);
  tarvex::net::SocketTransport t(s, g_waitMs);
  Limits limits;
  limits.waitMs = g_waitMs;
  MessageObserver observe;
  if (g_log.On())
    observe = [s](bool sent, const Message& m) { g_log.Line(s, std::string(sent ? "sent " : "received ") + Describe(m)); };
  return Finish(s, "login", Login(t, TakePacket(), user ? user : "", password ? password : "", limits, observe));
}

CIMDLINK_API const char* CIMDErrorText(int code) {
  thread_local std::string text;
  text = ErrorText(code);
  return text.c_str();
}
