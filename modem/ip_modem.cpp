#include "modem/ip_modem.h"

#include <winsock2.h>

#include <cstring>
#include <vector>

#include "base/clock.h"
#include "base/text.h"
#include "modem/device_name.h"
#include "modem/ip_modem_address.h"
#include "modem/modem_port.h"
#include "modem/overlapped_io.h"
#include "modem/telnet_prompt.h"
#include "modem/unescape_crlf.h"
#include "net/tcp_connect.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"

namespace tarvex::modem {
namespace {
constexpr const char* kLoginPattern = "Username+++User name+++User+++Login";
constexpr const char* kPasswordPattern = "Password+++pass";
constexpr unsigned kLoginSeconds = 10;
constexpr unsigned kStepSeconds = 30;
constexpr int kScriptSteps = 1000;
constexpr size_t kKeyValueSize = 500;
constexpr const char* kOkPromptFailed = "IP Modem connection failed, waiting for prompt:  OK";

void ErrorBox(const std::string& text) {
  AppMessageBox(nullptr, text, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::string Key(const std::string& section, const char* key) {
  return IniRead(App().iniPath, section.c_str(), key, "", kKeyValueSize);
}

// A server that hung up makes every read return at once with nothing; the
// wait ends there instead of spinning to its deadline.
bool PeerClosed(HANDLE h) {
  char c;
  return recv(reinterpret_cast<SOCKET>(h), &c, 1, MSG_PEEK) == 0;
}

void Pause(uint32_t ms) { GetClock().SleepMs(ms); }

HANDLE Fail(SOCKET s, const std::string& text) {
  ErrorBox(text);
  if (s != INVALID_SOCKET) closesocket(s);
  return INVALID_HANDLE_VALUE;
}

bool Waits(HANDLE h, const std::string& pattern, unsigned seconds, std::string* received = nullptr) {
  char buf[kPromptBufferSize];
  DWORD n = WaitForPrompt(h, buf, pattern, seconds);
  if (received) *received = buf;
  return n > 0;
}
}  // namespace

DWORD WaitForPrompt(HANDLE modem, char* buf, const std::string& pattern, unsigned seconds) {
  PromptWait wait(pattern);
  memset(buf, 0, kPromptBufferSize);
  Clock& clock = GetClock();
  uint64_t start = clock.NowMs() / 1000;
  std::vector<char> piece(kPromptBufferSize);
  while (clock.NowMs() / 1000 - start <= seconds) {
    DWORD n = 0;
    if (ReadOverlapped(modem, piece.data(), (DWORD)wait.Room(), uint64_t(seconds) * 1000, &n) ==
        IoResult::Failed)
      return 0;
    if (n == 0 && PeerClosed(modem)) return 0;
    std::vector<std::string> replies;
    bool found = wait.Feed(std::string_view(piece.data(), n), replies);
    for (const std::string& reply : replies) SendCommand(modem, reply);
    memcpy(buf, wait.Data().data(), wait.Data().size());
    buf[wait.Data().size()] = '\0';
    if (found) return (DWORD)wait.Data().size();
  }
  return 0;
}

HANDLE OpenIpModem(const std::string& connectionName) {
  std::string address = connectionName.substr(std::min(connectionName.size(), kIpModemPrefix.size()));
  IpModemAddress at;
  if (!ParseIpModemAddress(address, &at))
    return Fail(INVALID_SOCKET, StrFormat("Cannot parse port number for IP Modem - %s", address.c_str()));
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return Fail(s, "IP Modem Failure -- General Socket Error");
  if (!TcpConnect(s, at.host.c_str(), at.port))
    return Fail(s, StrFormat("Cannot connect to IP Modem at %s:%u", at.host.c_str(), at.port));
  SetSocketMode();
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
  int zero = 0;
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&zero), sizeof zero);
  HANDLE h = reinterpret_cast<HANDLE>(s);

  const std::string& section = connectionName;
  std::string user = Key(section, "Username");
  if (!user.empty()) {
    if (!Waits(h, kLoginPattern, kLoginSeconds))
      return Fail(s, "IP Modem connection failed, waiting for login/username prompt");
    SendCommand(h, user + "\r\n");
  }
  std::string password = Key(section, "Password");
  if (!password.empty()) {
    if (!Waits(h, kPasswordPattern, kLoginSeconds))
      return Fail(s, "IP Modem connection failed, waiting for password prompt");
    SendCommand(h, password + "\r\n");
  }
  for (int step = 1; step <= kScriptSteps; ++step) {
    std::string waitFor = Key(section, StrFormat("IPModemInitWaitFor%d", step).c_str());
    if (waitFor.empty()) break;
    UnescapeCrLf(waitFor);
    if (!Waits(h, waitFor, kStepSeconds))
      return Fail(s, StrFormat("IP Modem connection failed, waiting for prompt:  %s", waitFor.c_str()));
    std::string send = Key(section, StrFormat("IPModemInitSend%d", step).c_str());
    if (!send.empty()) {
      UnescapeCrLf(send);
      SendCommand(h, send);
      Pause(1000);
    }
  }
  Pause(3000);
  DrainInput(h);
  SendCommand(h, "\r");
  Pause(1000);
  SendCommand(h, "\r");
  Pause(1000);
  SendCommand(h, "ATE1\r");
  Pause(100);
  std::string received;
  if (!Waits(h, "OK", kStepSeconds, &received)) {
    if (AsksForLogin(received))
      return Fail(s, StrFormat("IP Modem requires username for connection.\r\nEdit PELDOR.INI, and add "
                               "Username= setting under [%s] header.",
                               section.c_str()));
    ErrorBox(kOkPromptFailed);
  }
  SendCommand(h, "AT\r");
  if (!Waits(h, "OK", kStepSeconds)) return Fail(s, kOkPromptFailed);
  return h;
}
}  // namespace tarvex::modem
