// One TLS connection over a socket the caller owns: handshake, records in and
// out, and the buffers between them.
#pragma once
#include <winsock2.h>
#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>

#include <string>
#include <vector>

namespace tarvex::tls {
struct Session {
  SOCKET sock = INVALID_SOCKET;
  CredHandle cred{};
  bool ownsCred = false;
  CtxtHandle ctx{};
  bool haveCtx = false;
  bool server = false;
  SecPkgContext_StreamSizes sizes{};
  std::vector<char> in;    // received records not yet decrypted
  std::string plain;       // decrypted data not yet handed out
  size_t plainPos = 0;
  bool closed = false;     // close_notify or end of stream seen
  bool failed = false;
};

// Both waits of a session (a whole handshake, one read) are bounded by this.
void SetHandshakeTimeoutMs(DWORD ms);

// Handshakes; on failure the reason is written to errorText (SSL_ERROR_TEXT_SIZE).
bool ClientHandshake(Session& s, char* errorText);
bool ServerHandshake(Session& s, char* errorText);
// One call of each waits at most the session timeout, or the given one, in all.
int Send(Session& s, const char* data, int length);
int Send(Session& s, const char* data, int length, DWORD timeoutMs);
int Recv(Session& s, char* buffer, int size);
int Recv(Session& s, char* buffer, int size, DWORD timeoutMs);
bool DataPending(Session& s);
void Shutdown(Session& s);

// "reason (0x80090308)" with the system's text for a security status.
std::string StatusText(SECURITY_STATUS status);
void SetErrorText(char* errorText, const std::string& text);
}  // namespace tarvex::tls
