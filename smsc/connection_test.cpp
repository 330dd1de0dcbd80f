#include "smsc/connection_test.h"

#include "win/msgbox.h"
#include "net/tcp_connect.h"

namespace tarvex::smsc {
bool BindLocalPort(SOCKET s, unsigned port) {
  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons((u_short)port);
  return bind(s, (sockaddr*)&local, sizeof local) == 0;
}

bool AskSaveAfterFailure(HWND dlg, SOCKET s, bool connected, const std::string& text) {
  bool save = AppMessageBox(dlg, text + "\r\n\r\nSave connection?", MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDYES;
  if (s != INVALID_SOCKET) {
    if (connected)
      GracefulClose(s);
    else
      closesocket(s);
  }
  return save;
}
}  // namespace tarvex::smsc
