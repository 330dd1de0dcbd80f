// WSPRasDial and WSPRasHangUp: dial the network connection, then prove that
// the WAP gateway answers (a WSP Get that comes back with any Reply, or a TCP
// connect to an HTTP gateway). A connection whose gateway does not answer is
// hung up here, since the caller hangs up only after a success.
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "contracts/wapdial.h"
#include "dlls/wapdial/core/dialup_rules.h"
#include "dlls/wapdial/core/gateway_address.h"
#include "dlls/wapdial/debug_log.h"
#include "dlls/wapdial/dialup.h"
#include "dlls/wapdial/reachability.h"

namespace {
// "anything else" of the result contract: never 0 or 1, never a RAS code
constexpr int kGeneralFailure = -1;

std::string Text(const char* s) { return s ? s : ""; }

int DialResult(int r) {
  if (r == 0 || (r >= 600 && r <= 799)) return r;
  return r > 1 ? r : kGeneralFailure;
}
}  // namespace

int WSPRasDial(const char* connection, const char* apn, const char* login, const char* password,
               const char* wapGateway) {
  std::string name = Text(connection);
  auto gateway = tarvex::wsp::ParseGateway(Text(wapGateway));
  if (name.empty() || !gateway) return kGeneralFailure;
  unsigned cid = 0;
  std::string modem = tarvex::dialup::ModemOfLine(name);
  if (!modem.empty() && apn && *apn) cid = ModemGetCIDForAPN(modem.c_str(), apn, 0);
  int raw = tarvex::dialup::Dial(name, Text(login), Text(password), cid);
  int dialled = DialResult(raw);
  tarvex::wapdial::DebugLine("dial " + name + (cid ? " (context " + std::to_string(cid) + ")" : std::string()) +
                             ": " + std::to_string(raw));
  if (dialled != 0) return dialled;
  bool answers = tarvex::wsp::GatewayAnswers(*gateway);
  tarvex::wapdial::DebugLine("WAP gateway " + Text(wapGateway) + (answers ? ": answers" : ": no answer"));
  if (answers) return 0;
  tarvex::dialup::HangUp(name);
  return 1;
}

int WSPRasHangUp(const char* connection) {
  std::string name = Text(connection);
  if (name.empty()) return ERROR_INVALID_PARAMETER;
  int r = tarvex::dialup::HangUp(name);
  tarvex::wapdial::DebugLine("hang up " + name + ": " + std::to_string(r));
  return r;
}
