// Answers to AT+CGDCONT? as a modem (or line noise) may send them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dlls/wapdial/core/gprs_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view d(reinterpret_cast<const char*>(data), size);
  auto contexts = tarvex::gprs::ParseContexts(d);
  for (const auto& c : contexts)
    if (c.cid == 0 || c.cid > 0xFFFF || c.apn.size() > size) __builtin_trap();
  unsigned cid = tarvex::gprs::FreeCid(contexts);
  if (cid > 16) __builtin_trap();
  tarvex::gprs::CidForApn(contexts, d.substr(0, 16));
  std::string cmd = tarvex::gprs::DefineCommand(cid, d.substr(0, 120));
  // whatever the APN, one command with its four quotes and one final CR
  if (!cmd.empty()) {
    size_t quotes = 0, crs = 0;
    for (char c : cmd) quotes += c == '"', crs += c == '\r';
    if (quotes != 4 || crs != 1 || cmd.back() != '\r') __builtin_trap();
  }
  return 0;
}
