#include "dlls/smpplink/core/bind_settings.h"

#include "base/numbers.h"

namespace tarvex::smpp {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

std::optional<uint8_t> ParseTonNpi(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return uint8_t(0);
  if (text.size() > 3) return std::nullopt;
  DigitRun run = ReadDigits(text, 255);
  if (run.digits != text.size() || run.over) return std::nullopt;
  return uint8_t(run.value);
}

Address ClassifyAddress(std::string_view text) {
  if (text.empty()) return Address{0, 0, ""};
  if (text.size() > 1 && text.front() == '+' && AllDigits(text.substr(1)))
    return Address{1, 1, std::string(text.substr(1))};
  if (AllDigits(text)) return Address{0, 1, std::string(text)};
  return Address{5, 0, std::string(text)};
}
}  // namespace tarvex::smpp
