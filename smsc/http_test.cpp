#include "smsc/http_test.h"

#include <winsock2.h>
#include <windows.h>

#include "win/config.h"
#include "contracts/bindings.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "smsc/connection_test.h"
#include "net/tcp_connect.h"

namespace tarvex::smsc {
namespace {
HttpTestOutcome Fail(HWND dlg, SOCKET s, bool connected, const std::string& text, HttpTestOutcome focus) {
  if (connected)
    GracefulClose(s);
  else if (s != INVALID_SOCKET)
    closesocket(s);
  AppMessageBox(dlg, text, MB_OK | MB_ICONERROR);
  return focus;
}
}  // namespace

HttpTestOutcome RunHttpTest(HWND dlg, const ServerUrl& server, const std::optional<Proxy>& proxy) {
  WaitCursor wait;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return Fail(dlg, s, false, "General socket error", HttpTestOutcome::FocusUrl);
  if (proxy) {
    if (!TcpConnect(s, proxy->host.c_str(), proxy->port))
      return Fail(dlg, s, false, StrFormat("Unable to connect to proxy server %s:%u", proxy->host.c_str(), proxy->port),
                  HttpTestOutcome::FocusProxy);
  } else if (!TcpConnect(s, server.host.c_str(), server.port)) {
    return Fail(dlg, s, false, StrFormat("Unable to connect to server %s:%u", server.host.c_str(), server.port),
                HttpTestOutcome::FocusUrl);
  }
  if (server.ssl && !proxy) {
    char reason[SSL_ERROR_TEXT_SIZE] = {};
    TlsLink& tls = Libs().tls;
    void* session = nullptr;
    // without a usable TLS library there is no session to be had: that is a
    // failed negotiation, not a passed test
    if (!tls.Bound() || !App().sslAvailable)
      CopyToBuffer(reason, sizeof reason, "SSL/TLS is not available on this computer");
    else
      session = tls.InitSession((UINT_PTR)s, reason);
    if (!session)
      return Fail(dlg, s, true, StrFormat("Unable to negotiate SSL/TLS connection with server\r\n\r\n%s", reason),
                  HttpTestOutcome::FocusUrl);
    tls.FreeSession(session);
  }
  GracefulClose(s);
  return HttpTestOutcome::Passed;
}
}  // namespace tarvex::smsc
