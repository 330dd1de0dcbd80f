// The IP-modem scripts come from PELDOR.INI as typed by hand.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modem/unescape_crlf.h"

namespace {
// The rule taken literally: find the first sequence from the start, replace it,
// search again.
std::string Literal(std::string s) {
  for (auto [from, to] : {std::pair<const char*, char>{"\\r", '\r'}, {"\\n", '\n'}}) {
    size_t p;
    while ((p = s.find(from)) != std::string::npos) s.replace(p, 2, 1, to);
  }
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  std::string out = in;
  tarvex::modem::UnescapeCrLf(out);
  if (out.size() > in.size()) __builtin_trap();
  if (out.find("\\r") != std::string::npos || out.find("\\n") != std::string::npos) __builtin_trap();
  if (out != Literal(in)) __builtin_trap();
  return 0;
}
