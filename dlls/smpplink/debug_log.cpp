#include "dlls/smpplink/debug_log.h"

#include "dlls/smpplink/core/smpp_pdu.h"
#include "net/link_log.h"

namespace tarvex::smpp {
namespace {
net::LinkLog& Log() {
  static net::LinkLog log("SMPPDEBUG.LOG");
  return log;
}
}  // namespace

void SetDebugLog(bool on) { Log().SetOn(on); }
bool DebugLogOn() { return Log().On(); }

void DebugLine(SOCKET s, const std::string& text) { Log().Line(s, text); }

void DebugPdu(SOCKET s, bool sent, const std::vector<uint8_t>& pdu) {
  if (!DebugLogOn()) return;
  DebugLine(s, std::string(sent ? "sent " : "received ") + DescribePdu(pdu.data(), pdu.size()));
}
}  // namespace tarvex::smpp
