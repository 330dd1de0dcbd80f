// The alert test's connection to an SMTP server: a connected socket and,
// once started, a TLS session of TLSLINK.DLL on it. Sending and receiving
// go through the session when there is one.
#pragma once
#include <winsock2.h>

#include <string>
#include <string_view>

#include "monitor/smtp_dialogue.h"
#include "monitor/smtp_reply.h"

namespace tarvex {
class SocketSmtpChannel : public SmtpChannel, private ReplySource {
 public:
  // Takes over the connected socket.
  explicit SocketSmtpChannel(SOCKET s) : socket_(s) {}
  ~SocketSmtpChannel() override { Close(); }
  SocketSmtpChannel(const SocketSmtpChannel&) = delete;
  SocketSmtpChannel& operator=(const SocketSmtpChannel&) = delete;

  bool Send(std::string_view bytes) override;
  bool ReadReply(unsigned timeoutSeconds) override;
  bool StartTls(std::string* error) override;
  // Frees the TLS session and closes the socket (idempotent).
  void Close();

 private:
  int WaitReadable(uint32_t ms) override;
  size_t Waiting() override;
  int Read(char* out, size_t n) override;

  SOCKET socket_;
  void* tls_ = nullptr;
};
}  // namespace tarvex
