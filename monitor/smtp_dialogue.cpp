#include "monitor/smtp_dialogue.h"

#include "base/text.h"
#include "monitor/alert_message.h"
#include "base/base64.h"

namespace tarvex {
namespace {
// One command: a single line ending in CR LF.
bool SendLine(SmtpChannel& c, std::string_view line) { return c.Send(FirstLine(line) + "\r\n"); }

// A command and its reply; a command that cannot be sent has no reply.
bool Exchange(SmtpChannel& c, std::string_view line, unsigned wait) {
  return SendLine(c, line) && c.ReadReply(wait);
}

SmtpTestResult Failed(std::string text) { return {false, std::move(text)}; }
}  // namespace

std::string HeloName(std::string_view localHost) {
  std::string name = Truncate(FirstLine(localHost), kHeloNameMax);
  return name.empty() ? kDefaultHeloName : name;
}

SmtpTestResult RunSmtpDialogue(SmtpChannel& c, const SmtpTestRequest& r) {
  const std::string helo = HeloName(r.localHost);
  bool tlsSession = false, startTls = false;
  if (r.tls) {
    // refuse rather than fall back to a plain connection
    if (!r.tlsAvailable)
      return Failed(StrFormat("SSL Connection failed for SMTP server %s:%u (%s)", r.server.c_str(), r.port,
                              "the SSL/TLS library is not available"));
    // A server that speaks TLS from the first byte sends no plain greeting:
    // this part then just times out and the handshake below serves it.
    if (c.ReadReply(kPreTlsWait) && Exchange(c, "EHLO " + helo, kPreTlsWait) && Exchange(c, "STARTTLS", kPreTlsWait))
      startTls = true;
    std::string error;
    if (!c.StartTls(&error))
      return Failed(
          StrFormat("SSL Connection failed for SMTP server %s:%u (%s)", r.server.c_str(), r.port, error.c_str()));
    tlsSession = true;
  }
  bool failed = false;
  if (!startTls && !c.ReadReply(kReplyWait)) failed = true;
  if (!failed) {
    bool ok = Exchange(c, (tlsSession ? "EHLO " : "HELO ") + helo, kReplyWait);
    if (!ok && !startTls) failed = true;
  }
  if (!failed && !r.user.empty()) {
    bool ok = Exchange(c, "AUTH LOGIN", kReplyWait) && Exchange(c, Base64Encode(r.user), kReplyWait) &&
              Exchange(c, Base64Encode(r.password), kReplyWait);
    if (!ok) return Failed("SMTP Authentication failed.  User name and/or password incorrect.");
  }
  if (!failed && !Exchange(c, "MAIL FROM:<" + r.sender + ">", kReplyWait)) failed = true;
  if (failed) return Failed(StrFormat("SMTP Server rejected sender address:  %s", r.sender.c_str()));
  for (const std::string& to : r.recipients) {
    if (!Exchange(c, "RCPT TO:<" + to + ">", kReplyWait))
      return Failed(StrFormat("SMTP Server rejected recipient address:  %s", to.c_str()));
  }
  if (!Exchange(c, "DATA", kReplyWait)) return Failed("SMTP Server rejected message submission");
  if (!c.Send(DataTransmission(r.message)) || !c.ReadReply(kReplyWait)) return Failed("SMTP Server rejected message");
  SendLine(c, "QUIT");
  c.ReadReply(kQuitWait);
  return {true, "Message submitted"};
}
}  // namespace tarvex
