// Starts the CIMD2 SMSC emulator of Debian's kannel-extras
// (/usr/lib/kannel/test/test_cimd2) from a Windows test under Wine. The
// emulator serves one client and then ends, so every connection a test
// makes needs a peer of its own. It prints the frames it sees and sends
// (--logging 1), which Output() returns.
//
// Usage:
//   tarvex::test::CimdPeer peer("tarvex", "secret");
//   ASSERT_TRUE(peer.Started()) << peer.Error();
//   ... connect to 127.0.0.1:peer.Port(), log in ...
//   EXPECT_NE(peer.Output().find("010:tarvex"), std::string::npos);
#pragma once
#include <string>

#include "tests/support/unix_process.h"

namespace tarvex::test {
inline constexpr const char* kCimdEmulator = "/usr/lib/kannel/test/test_cimd2";

class CimdPeer {
 public:
  // `extra`: more options of the emulator (e.g. "--spew 1"); `port` 0 picks
  // a free one.
  CimdPeer(const std::string& user, const std::string& password, const std::string& extra = "", unsigned port = 0);
  bool Started() const { return port_ != 0; }
  const std::string& Error() const { return error_; }
  unsigned Port() const { return port_; }
  std::string Output() const { return process_.Output(); }
  // Waits (at most ms) until the emulator has ended (its client closed).
  bool WaitExit(unsigned ms) { return process_.WaitExit(ms); }

 private:
  UnixProcess process_;
  unsigned port_ = 0;
  std::string error_;
};

// A loopback port that nobody listened on a moment ago.
unsigned FreeLoopbackPort();
}  // namespace tarvex::test
