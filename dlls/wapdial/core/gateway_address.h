// The WAP gateway address WSPRasDial and WSPConnect are given: "a.b.c.d" or
// "a.b.c.d:port" for a WSP gateway (UDP, 9200 by default), or
// "http:host[:port][/...]" (slashes after the colon allowed) for an HTTP
// proxy, which is checked with a TCP connect (port 80 by default).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::wsp {
struct GatewayAddress {
  bool http = false;
  std::string host;  // dotted decimal for a WSP gateway, as given for HTTP
  uint16_t port = 0;
};
// nullopt when the text is neither form (bad numbers, a part above 255, a
// port of 0 or above 65535, an empty host).
std::optional<GatewayAddress> ParseGateway(std::string_view text);
}  // namespace tarvex::wsp
