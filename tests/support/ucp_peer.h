// Starts the UCP/EMI test SMSC (tools/peers/ucp_server.js) from a Windows
// test under Wine, on node_peer.h, and reads its log.
//
// Usage:
//   tarvex::test::UcpPeer peer({.user = "u", .password = "p"});
//   ASSERT_TRUE(peer.Started()) << peer.Error();
//   ... connect to 127.0.0.1:peer.Port(), log in ...
//   auto logins = peer.Events("login");   // one per operation 60, in order
//   EXPECT_EQ(logins[0].Get("password"), "p");
//   EXPECT_EQ(logins[0].Int("remote_port"), 6000);   // the client's port
// Event kinds and fields: see the header comment of ucp_server.js.
#pragma once
#include <string>

#include "tests/support/node_peer.h"

namespace tarvex::test {
struct UcpPeerOptions {
  std::string user = "tarvex";
  std::string password = "secret";
  // "normal", "silent", "garbage", "wrong-trn", "bad-checksum", "close"
  std::string mode = "normal";
  unsigned idleSeconds = 60;
  unsigned maxLifeSeconds = 300;
};

class UcpPeer : public NodePeer {
 public:
  explicit UcpPeer(const UcpPeerOptions& options = {});
};
}  // namespace tarvex::test
