#include "tests/support/ucp_peer.h"

namespace tarvex::test {
UcpPeer::UcpPeer(const UcpPeerOptions& o) {
  Start("ucp_server.js",
        "\"port\":0,\"host\":\"127.0.0.1\",\"user\":" + JsonString(o.user) + ",\"password\":" + JsonString(o.password) +
            ",\"mode\":" + JsonString(o.mode) + ",\"idle\":" + std::to_string(o.idleSeconds) +
            ",\"max-life\":" + std::to_string(o.maxLifeSeconds),
        "");
}
}  // namespace tarvex::test
