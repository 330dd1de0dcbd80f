#include "tests/support/smtp_peer.h"

#include <sstream>

namespace tarvex::test {
namespace {
std::string TlsError(const SmtpPeerOptions& o) {
  if (o.mode != "plain" && (PeerPath(o.certFile).empty() || PeerPath(o.keyFile).empty()))
    return "STARTTLS and TLS need certFile and keyFile";
  return "";
}

std::string Fields(const SmtpPeerOptions& o) {
  std::ostringstream cfg;
  cfg << "\"port\":0,\"host\":\"127.0.0.1\",\"mode\":" << JsonString(o.mode) << ",\"idle\":" << o.idleSeconds
      << ",\"max-life\":" << o.maxLifeSeconds << ",\"silent\":" << (o.silent ? "true" : "false")
      << ",\"line-delay-ms\":" << o.lineDelayMs << ",\"greeting-code\":" << o.greetingCode;
  if (!o.user.empty()) cfg << ",\"user\":" << JsonString(o.user) << ",\"password\":" << JsonString(o.password);
  if (!o.refuseSender.empty()) cfg << ",\"refuse-sender\":" << JsonString(o.refuseSender);
  if (!o.refuseRcpt.empty()) cfg << ",\"refuse-rcpt\":" << JsonString(o.refuseRcpt);
  if (o.mode != "plain")
    cfg << ",\"cert\":" << JsonString(PeerPath(o.certFile)) << ",\"key\":" << JsonString(PeerPath(o.keyFile));
  return cfg.str();
}
}  // namespace

SmtpPeer::SmtpPeer(const SmtpPeerOptions& o) : NodePeer("smtp_server.js", "smtp-server", Fields(o), TlsError(o)) {}

std::vector<std::string> SmtpPeer::Dialogue() const {
  std::vector<std::string> out;
  for (const PeerEvent& e : Events()) {
    std::string kind = e.Get("event");
    if (kind == "client") out.push_back("C: " + e.Get("line"));
    if (kind == "server") out.push_back("S: " + e.Get("line"));
  }
  return out;
}
}  // namespace tarvex::test
