#include "tests/support/ucp_peer.h"

namespace tarvex::test {
namespace {
std::string Fields(const UcpPeerOptions& o) {
  return "\"port\":0,\"host\":\"127.0.0.1\",\"user\":" + JsonString(o.user) + ",\"password\":" +
         JsonString(o.password) + ",\"mode\":" + JsonString(o.mode) + ",\"idle\":" + std::to_string(o.idleSeconds) +
         ",\"max-life\":" + std::to_string(o.maxLifeSeconds);
}
}  // namespace

// ucp_server.js needs no package of its own
UcpPeer::UcpPeer(const UcpPeerOptions& o) : NodePeer("ucp_server.js", "", Fields(o)) {}
}  // namespace tarvex::test
