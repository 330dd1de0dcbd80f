// UCPLINK.DLL: a UCP/EMI client speaking on a socket its caller owns, for
// the connection tests of the configuration program: the session is opened
// with operation 60 (user as OAdC, the password IRA-encoded).
//
// Every wait for the SMSC is bounded: the result must come within 30 seconds
// (UCPSetWaitLimit changes that); junk, oversized frames, a wrong checksum
// or transaction reference and an early close end the call with an error
// code that UCPErrorText explains.
#include "contracts/ucplink.h"

#include <atomic>
#include <string>

#include "base/text.h"
#include "dlls/ucplink/core/ucp_errors.h"
#include "dlls/ucplink/core/ucp_login.h"
#include "net/link_log.h"
#include "net/socket_transport.h"
#include "net/tcp_connect.h"

using namespace tarvex::ucp;

namespace {
constexpr uint32_t kDefaultWaitMs = 30000;
std::atomic<uint32_t> g_waitMs{kDefaultWaitMs};
std::atomic<unsigned> g_trn{0};
tarvex::net::LinkLog g_log("UCPDEBUG.LOG");

int Finish(SOCKET s, const char* what, int result) {
  if (g_log.On()) g_log.Line(s, tarvex::StrFormat("%s result %d %s", what, result, ErrorText(result).c_str()));
  return result;
}
}  // namespace

UCPLINK_API void UCPSetDebugMode(int on) { g_log.SetOn(on != 0); }

UCPLINK_API void UCPSetWaitLimit(unsigned ms) { g_waitMs = ms ? ms : kDefaultWaitMs; }

UCPLINK_API int UCPConnect(UINT_PTR sock, int, const char* host, unsigned port) {
  if (sock == (UINT_PTR)INVALID_SOCKET || !host || port == 0 || port > 65535) return kErrBadArgument;
  bool ok = tarvex::TcpConnect((SOCKET)sock, host, port);
  g_log.Line((SOCKET)sock, tarvex::StrFormat("connect %s:%u %s", host, port, ok ? "ok" : "failed"));
  return ok ? 0 : kErrConnect;
}

UCPLINK_API int UCPBind(UINT_PTR sock, int, const char* user, const char* password) {
  SOCKET s = (SOCKET)sock;
  if (s == INVALID_SOCKET) return Finish(s, "login", kErrBadArgument);
  // an unconnected socket has nobody to talk to
  if (!tarvex::net::IsConnected(s)) return Finish(s, "login", kErrSend);
  tarvex::net::SocketTransport t(s, g_waitMs);
  Limits limits;
  limits.waitMs = g_waitMs;
  MessageObserver observe;
  if (g_log.On())
    observe = [s](bool sent, const Message& m) { g_log.Line(s, std::string(sent ? "sent " : "received ") + Describe(m)); };
  int trn = int(g_trn.fetch_add(1) % 100);
  return Finish(s, "login", Login(t, trn, user ? user : "", password ? password : "", limits, observe));
}

UCPLINK_API const char* UCPErrorText(int code) {
  // valid until the calling thread's next call, long enough for the
  // message the caller formats at once
  thread_local std::string text;
  text = ErrorText(code);
  return text.c_str();
}
