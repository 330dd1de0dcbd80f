#include "tests/support/smpp_peer.h"

#include <sstream>

namespace tarvex::test {
namespace {
// The TLS files as the server sees them, or why they cannot be given.
std::string TlsError(const SmppPeerOptions& o) {
  if (o.tls && (PeerPath(o.certFile).empty() || PeerPath(o.keyFile).empty())) return "TLS needs certFile and keyFile";
  return "";
}

std::string Fields(const SmppPeerOptions& o) {
  std::ostringstream cfg;
  cfg << "\"port\":" << o.port << ",\"host\":\"127.0.0.1\",\"system-id\":" << JsonString(o.systemId)
      << ",\"password\":" << JsonString(o.password) << ",\"accept\":" << JsonString(o.accept)
      << ",\"submit-status\":" << o.submitStatus << ",\"silent-binds\":" << (o.silentBinds ? "true" : "false")
      << ",\"idle\":" << o.idleSeconds << ",\"max-life\":" << o.maxLifeSeconds;
  if (o.tls)
    cfg << ",\"tls\":true,\"cert\":" << JsonString(PeerPath(o.certFile))
        << ",\"key\":" << JsonString(PeerPath(o.keyFile));
  return cfg.str();
}
}  // namespace

SmppPeer::SmppPeer(const SmppPeerOptions& o) : NodePeer("smpp_server.js", "smpp", Fields(o), TlsError(o)) {}
}  // namespace tarvex::test
