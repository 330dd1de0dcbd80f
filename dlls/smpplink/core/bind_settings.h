// Values the SMPP client takes from settings text: the bind TON/NPI numbers
// and the TON/NPI a submitted address implies.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::smpp {
// A decimal 0..255 with surrounding blanks allowed; empty text is 0.
// Anything else is nothing (the caller reports a bad setting).
std::optional<uint8_t> ParseTonNpi(std::string_view text);

struct Address {
  uint8_t ton = 0;
  uint8_t npi = 0;
  std::string digits;  // the address as sent
};
// "+4912345" -> international/ISDN without the "+", "12345" -> unknown/ISDN,
// "Tarvex" -> alphanumeric, "" -> unknown/unknown.
Address ClassifyAddress(std::string_view text);
}  // namespace tarvex::smpp
