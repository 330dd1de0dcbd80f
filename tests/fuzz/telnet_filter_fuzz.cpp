// A terminal server's bytes arrive in any pieces. The command handling must
// take any split without reading past the data, and every reply is three
// bytes of IAC and a verb.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modem/telnet_prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvex::modem;
  std::string input(reinterpret_cast<const char*>(data), size);
  TelnetFilter filter;
  std::string buffer;
  std::vector<std::string> replies;
  size_t pos = 0, step = size ? data[0] % 7 + 1 : 1;
  while (pos < input.size()) {
    buffer += input.substr(pos, step);
    pos += step;
    size_t before = buffer.size();
    filter.Consume(buffer, replies);
    if (buffer.size() > before) __builtin_trap();
  }
  size_t offers = 0;
  for (const std::string& r : replies) {
    if (r.size() != 3 || static_cast<unsigned char>(r[0]) != 255) __builtin_trap();
    unsigned char verb = static_cast<unsigned char>(r[1]);
    if (verb != 251 && verb != 252 && verb != 253) __builtin_trap();
    if (verb == 253) ++offers;
  }
  if (offers > 1) __builtin_trap();
  return 0;
}
