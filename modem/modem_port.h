// The modem port layer: opening a modem by its device name (a serial port
// directly, a TAPI line device, or an IP modem), finding the speed it
// answers at, recovering a modem that does not answer, and the AT exchange
// over the one handle. Everything runs on the GUI thread; every wait is
// bounded and measured through the clock seam.
#pragma once
#include <windows.h>

#include <tapi.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "modem/at_channel.h"

namespace tarvex::modem {
inline constexpr size_t kResponseBufferSize = 500;

// The modem handle, or INVALID_HANDLE_VALUE after the failure was shown.
// *app and *line are set when TAPI holds the modem (else 0); the caller
// closes the handle, then calls lineClose and lineShutdown on them.
HANDLE OpenModem(const std::string& deviceName, HLINEAPP* app, HLINE* line);
// Closes a modem handle of any kind (a socket of an IP modem too).
void CloseModem(HANDLE modem);

// False only on an immediate write error.
bool SendCommand(HANDLE modem, std::string_view bytes);
// Bytes received into buf (NUL-terminated, at most size - 1); 0: nothing.
DWORD ReadResponse(HANDLE modem, char* buf, DWORD size, unsigned seconds);

bool InitAtSpeed(HANDLE modem, uint32_t rate);
bool RecoverModemPort(const std::string& portName);
bool SetTestTimeouts(HANDLE modem);
DWORD DrainInput(HANDLE modem);
bool FindModemPort(const std::string& friendlyName, std::string* portName);

// Set when the first IP-modem connection is made; never cleared.
void SetSocketMode();
bool SocketMode();
// How IP modems are connected (a telnet session); without one, IP-modem
// names cannot be opened.
using IpModemOpener = HANDLE (*)(const std::string& deviceName);
void SetIpModemOpener(IpModemOpener opener);

// The AT dialogues over an open handle.
class HandleChannel : public AtChannel {
 public:
  explicit HandleChannel(HANDLE modem) : modem_(modem) {}
  bool Send(std::string_view bytes) override { return SendCommand(modem_, bytes); }
  std::string Read(unsigned seconds) override;
  void Pause(uint32_t ms) override;

 private:
  HANDLE modem_;
};
}  // namespace tarvex::modem
