// Starts the SMPP test server (tools/peers/smpp_server.js, npm `smpp`) from a
// Windows test running under Wine, and reads its event log. How it is
// started and always stopped: node_peer.h. A server whose test died exits by
// itself after `idleSeconds` without traffic (default 60) and after
// `maxLifeSeconds` (default 300) in any case.
//
// Usage:
//   tarvex::test::SmppPeer peer({.systemId = "u", .password = "p"});
//   ASSERT_TRUE(peer.Started()) << peer.Error();
//   ... connect to 127.0.0.1:peer.Port() ...
//   auto binds = peer.Events("bind");   // one per bind, in order
//   EXPECT_EQ(binds[0].Int("command_id"), 2);
//   EXPECT_EQ(binds[0].Get("address_range"), "^49");
// Event kinds and fields: see the header comment of smpp_server.js.
#pragma once
#include <string>

#include "tests/support/node_peer.h"

namespace tarvex::test {
struct SmppPeerOptions {
  std::string systemId = "tarvex";
  std::string password = "secret";
  // bind commands accepted: transmitter, receiver, transceiver (comma list)
  std::string accept = "transmitter,receiver,transceiver";
  unsigned port = 0;          // 0: any free port (see Port())
  unsigned submitStatus = 0;  // command_status of every submit_sm_resp
  bool silentBinds = false;   // binds are logged but never answered
  bool tls = false;           // then certFile and keyFile (PEM) are needed
  std::string certFile;       // Windows path (or a Unix path starting with /)
  std::string keyFile;
  unsigned idleSeconds = 60;
  unsigned maxLifeSeconds = 300;
};

class SmppPeer : public NodePeer {
 public:
  explicit SmppPeer(const SmppPeerOptions& options = {});
};
}  // namespace tarvex::test
