#include "smsc/login_test.h"

#include "win/msgbox.h"
#include "base/text.h"
#include "smsc/connection_test.h"
#include "net/tcp_connect.h"

namespace tarvex::smsc {
LoginTestOutcome RunLoginTest(HWND dlg, const LoginLibrary& lib, const LoginTestSettings& set) {
  auto fail = [&](SOCKET s, bool connected, const std::string& text, LoginTestOutcome back) {
    return AskSaveAfterFailure(dlg, s, connected, text) ? LoginTestOutcome::SaveAnyway : back;
  };
  WaitCursor wait;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET)
    return fail(s, false, "Unable to connect.  General socket error.", LoginTestOutcome::FocusHost);
  if (set.localPort != 0 && !BindLocalPort(s, set.localPort))
    return fail(s, false, StrFormat("Unable to bind to local %s port %u", lib.protocol, set.localPort),
                LoginTestOutcome::FocusPort);
  if (lib.connect(s, set.host.c_str(), set.port) != 0)
    return fail(s, false, StrFormat("Unable to connect to %s server at %s:%u", lib.protocol, set.host.c_str(), set.port),
                LoginTestOutcome::FocusHost);
  int code = lib.login(s, set.user.c_str(), set.password.c_str());
  if (code != 0) {
    const char* why = lib.errorText(code);
    return fail(s, true,
                StrFormat("Unable to login to %s server with specified parameters.\r\n%s", lib.protocol, why ? why : ""),
                LoginTestOutcome::FocusHost);
  }
  GracefulClose(s);
  AppMessageBox(dlg, std::string(lib.protocol) + " Connection OK", MB_OK | MB_ICONINFORMATION);
  return LoginTestOutcome::Passed;
}
}  // namespace tarvex::smsc
