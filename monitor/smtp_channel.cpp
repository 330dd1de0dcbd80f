#include "monitor/smtp_channel.h"

#include <algorithm>
#include <climits>

#include "base/clock.h"
#include "contracts/bindings.h"
#include "net/tcp_connect.h"

namespace tarvex {
namespace {
// A TLS read asks for at least this much: the socket counts encrypted bytes.
constexpr size_t kTlsReadMin = 1024;
}  // namespace

bool SocketSmtpChannel::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    int n = int(std::min<size_t>(bytes.size(), INT_MAX));
    int sent = tls_ ? Libs().tls.Send(tls_, bytes.data(), n) : send(socket_, bytes.data(), n, 0);
    if (sent <= 0) return false;
    bytes.remove_prefix(size_t(std::min(sent, n)));
  }
  return true;
}

bool SocketSmtpChannel::ReadReply(unsigned timeoutSeconds) {
  return ReadSmtpReply(*this, GetClock(), timeoutSeconds).accepted;
}

bool SocketSmtpChannel::StartTls(std::string* error) {
  TlsLink& lib = Libs().tls;
  char reason[SSL_ERROR_TEXT_SIZE] = {};
  if (lib.Bound()) tls_ = lib.InitSession((UINT_PTR)socket_, reason);
  if (!tls_ && error) *error = reason;
  return tls_ != nullptr;
}

void SocketSmtpChannel::Close() {
  if (tls_) Libs().tls.FreeSession(tls_);
  tls_ = nullptr;
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

int SocketSmtpChannel::WaitReadable(uint32_t ms) {
  // decrypted bytes already waiting in the session count as readable
  if (tls_ && Libs().tls.DataPending(tls_) > 0) return 1;
  return tarvex::WaitReadable(socket_, ms);
}

size_t SocketSmtpChannel::Waiting() {
  u_long n = 0;
  if (ioctlsocket(socket_, FIONREAD, &n) != 0) n = 0;
  if (!tls_) return n;
  if (n == 0) {
    int pending = Libs().tls.DataPending(tls_);
    n = pending > 0 ? u_long(pending) : 0;
  }
  return n == 0 ? 0 : std::max<size_t>(n, kTlsReadMin);
}

int SocketSmtpChannel::Read(char* out, size_t n) {
  int want = int(std::min<size_t>(n, INT_MAX));
  return tls_ ? Libs().tls.Recv(tls_, out, want) : recv(socket_, out, want, 0);
}
}  // namespace tarvex
