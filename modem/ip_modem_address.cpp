#include "modem/ip_modem_address.h"

namespace tarvex::modem {
bool ParseIpModemAddress(std::string_view afterPrefix, IpModemAddress* out) {
  size_t colon = afterPrefix.find(':');
  if (colon == std::string_view::npos) return false;
  unsigned long port = 0;
  for (char c : afterPrefix.substr(colon + 1)) {
    if (c < '0' || c > '9') break;
    port = port * 10 + unsigned(c - '0');
    if (port > 65535) return false;  // no TCP port, and no wrap to a valid one
  }
  if (port == 0) return false;
  out->host = std::string(afterPrefix.substr(0, colon));
  out->port = unsigned(port);
  return true;
}
}  // namespace tarvex::modem
