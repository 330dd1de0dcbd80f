// What an operator types into the MMS settings (gateway address, server URL,
// a hand-edited MMSRouting) may be anything: the written forms never grow
// beyond the text, a normalised address is a dotted quad that normalises to
// itself, and a stored routing reads back as the route it was written for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "modem/mms_settings_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvex::modem;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto address = NormalisedIPv4(text)) {
    if (address->size() > 15 || NormalisedIPv4(*address) != address) __builtin_trap();
    if (WapGatewayForStore(text) != *address) __builtin_trap();
  } else if (WapGatewayForStore(text).size() > text.size()) {
    __builtin_trap();
  }
  TestGateway gateway = GatewayForTest(text);
  if (gateway.accepted && !NormalisedIPv4(text) && gateway.gateway.size() > text.size()) __builtin_trap();
  if (MmsUrlForStore(text).size() > text.size()) __builtin_trap();
  MmsRouting routing = ReadMmsRouting(text);
  std::string stored = MmsRoutingValue(routing);
  if (!stored.empty() && ReadMmsRouting(stored).route != routing.route) __builtin_trap();
  TestResultMessage m = ConnectionTestResult(678, std::string(text));
  if (m.text.size() > kResultMessageMax) __builtin_trap();
  return 0;
}
