// Pieces every connection test of the type dialogs shares: the wait cursor,
// the local-port bind, and the "Save connection?" question after a failed
// step with the release of the socket.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>

namespace tarvex::smsc {
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

// Binds the socket to a local port on any local address.
bool BindLocalPort(SOCKET s, unsigned port);

// Asks text + "\r\n\r\nSave connection?" (Yes/No, No preselected, error
// icon), then releases the socket (gracefully when it is connected, never
// when it is INVALID_SOCKET). True when the user chose to save.
bool AskSaveAfterFailure(HWND dlg, SOCKET s, bool connected, const std::string& text);
}  // namespace tarvex::smsc
