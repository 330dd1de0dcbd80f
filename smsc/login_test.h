// The UCP/EMI and CIMD2 connection test: one socket, an optional local
// bind, the library's connect and login, then a graceful close; no logout.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>

namespace tarvex::smsc {
// The calls of UCPLINK.DLL or CIMDLINK.DLL.
struct LoginLibrary {
  const char* protocol;  // "UCP" or "CIMD", as the messages name it
  std::function<int(SOCKET, const char* host, unsigned port)> connect;
  std::function<int(SOCKET, const char* user, const char* password)> login;
  std::function<const char*(int code)> errorText;
};

struct LoginTestSettings {
  std::string host;  // as in the connection name, "#n" included
  unsigned port = 0;
  unsigned localPort = 0;  // 0: no local bind
  std::string user, password;
};

enum class LoginTestOutcome {
  Passed,      // "UCP Connection OK" / "CIMD Connection OK" was shown
  SaveAnyway,  // a step failed and the user chose to save
  FocusHost,   // a step failed and the user chose to go back
  FocusPort,   // the local port could not be bound and the user chose to go back
};

LoginTestOutcome RunLoginTest(HWND dlg, const LoginLibrary& lib, const LoginTestSettings& s);
}  // namespace tarvex::smsc
