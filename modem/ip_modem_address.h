// The address part of an IP-modem name: "IPModem - " host ":" port.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::modem {
struct IpModemAddress {
  std::string host;
  unsigned port = 0;
};
// Splits the text after the prefix at its first ":"; false without a colon
// or with a port of 0 (digits read up to the first non-digit).
bool ParseIpModemAddress(std::string_view afterPrefix, IpModemAddress* out);
}  // namespace tarvex::modem
