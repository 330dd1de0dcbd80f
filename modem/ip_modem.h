// IP modems: a GSM modem behind a TCP terminal server that talks telnet.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::modem {
// Connects, logs in at the server's prompts, runs the connection's
// IPModemInitWaitFor<n>/IPModemInitSend<n> script and brings the modem to
// "OK". The socket as a handle, or INVALID_HANDLE_VALUE after the one
// failure message was shown. Reached through OpenModem.
HANDLE OpenIpModem(const std::string& connectionName);
// Reads into buf (kPromptBufferSize bytes, NUL-terminated) until one
// alternative of pattern arrives, answering the server's telnet commands.
// The bytes in buf when found; 0 on time-out or a read error.
DWORD WaitForPrompt(HANDLE modem, char* buf, const std::string& pattern, unsigned seconds);
}  // namespace tarvex::modem
