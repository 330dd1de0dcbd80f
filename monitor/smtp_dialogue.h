// The SMTP dialogue of the alert test, from the greeting to QUIT, over a
// connected channel: optional STARTTLS or TLS from the first byte, HELO or
// EHLO, AUTH LOGIN, MAIL FROM, one RCPT TO per recipient, DATA and QUIT.
// Which text the operator sees at the end is decided here; the server's own
// reply text is never part of it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
// A connected socket to the SMTP server, possibly with a TLS session.
class SmtpChannel {
 public:
  virtual ~SmtpChannel() = default;
  // Sends the bytes as they are.
  virtual bool Send(std::string_view bytes) = 0;
  // Reads one reply, waiting at most timeoutSeconds; true when accepted.
  virtual bool ReadReply(unsigned timeoutSeconds) = 0;
  // Starts a TLS session on the connection; on failure `error` says why.
  virtual bool StartTls(std::string* error) = 0;
};

// Waits of the dialogue, in seconds.
inline constexpr unsigned kPreTlsWait = 5;
inline constexpr unsigned kReplyWait = 15;
inline constexpr unsigned kQuitWait = 10;
// Host name sent with HELO/EHLO when the local one is empty; longest name.
inline constexpr const char* kDefaultHeloName = "tarvexsms";
inline constexpr size_t kHeloNameMax = 250;

struct SmtpTestRequest {
  std::string server;  // as typed, for the messages
  unsigned port = 25;
  bool tls = false;
  bool tlsAvailable = false;  // the TLS library is bound
  std::string localHost;      // the computer's host name
  std::string sender;
  std::vector<std::string> recipients;
  std::string user, password;
  std::string message;  // SmtpTestMessage
};

struct SmtpTestResult {
  bool submitted = false;
  std::string text;  // "Message submitted" or what went wrong
};

// The name sent with HELO/EHLO.
std::string HeloName(std::string_view localHost);
SmtpTestResult RunSmtpDialogue(SmtpChannel& channel, const SmtpTestRequest& request);
}  // namespace tarvex
