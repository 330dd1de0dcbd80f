// Starts the SMTP test server (tools/peers/smtp_server.js, npm
// `smtp-server`) from a Windows test running under Wine, and reads its log:
// the plain-text dialogue line by line, what the server accepted or
// refused, and each message it received. How it is started and always
// stopped: node_peer.h.
//
// Usage:
//   tarvex::test::SmtpPeer peer({.user = "u", .password = "p"});
//   ASSERT_TRUE(peer.Started()) << peer.Error();
//   ... send to 127.0.0.1:peer.Port() ...
//   ASSERT_TRUE(peer.WaitForEvents("message", 1));
//   EXPECT_EQ(peer.Events("message")[0].Get("data"), "From: ...");
//   EXPECT_EQ(peer.Dialogue()[0], "S: 220 ...");
// Event kinds and fields: see the header comment of smtp_server.js.
#pragma once
#include <string>
#include <vector>

#include "tests/support/node_peer.h"

namespace tarvex::test {
struct SmtpPeerOptions {
  std::string mode = "plain";  // plain, starttls, tls (from the first byte)
  std::string certFile;        // PEM, for starttls and tls: Windows path or Unix path
  std::string keyFile;
  std::string user;  // AUTH LOGIN accepted for user/password only
  std::string password;
  unsigned greetingCode = 0;  // refuse every connection with this code
  std::string refuseSender;   // MAIL FROM of this address answered 550
  std::string refuseRcpt;     // RCPT TO of this address answered 550
  bool silent = false;        // accept connections, never answer
  unsigned lineDelayMs = 0;   // hold back each line after a continuation line
  unsigned idleSeconds = 60;
  unsigned maxLifeSeconds = 300;
};

class SmtpPeer : public NodePeer {
 public:
  explicit SmtpPeer(const SmtpPeerOptions& options = {});
  // The plain-text dialogue in order: "C: line" sent by the client,
  // "S: line" sent by the server.
  std::vector<std::string> Dialogue() const;
};
}  // namespace tarvex::test
