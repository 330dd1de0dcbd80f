/*
 * Parses a gateway address string into host, port and an HTTP flag. Text starting with "http:" is
 * taken as a host with an optional port, defaulting to 80, and anything after the first slash that
 * follows the host is dropped. Any other text must be a dotted quad with an optional port,
 * defaulting to kDefaultPort. Every number goes through Number, which checks digits, length and
 * range, and the quad is rebuilt in canonical form.
 */
#include "dlls/wapdial/core/gateway_address.h"

#include "dlls/wapdial/core/wsp_pdu.h"

namespace tarvex::wsp {
namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (unsigned char)s.front() <= ' ') s.remove_prefix(1);
  while (!s.empty() && (unsigned char)s.back() <= ' ') s.remove_suffix(1);
  return s;
}

// Decimal digits only, 1 to `maxDigits` of them, value within `max`.
std::optional<uint32_t> Number(std::string_view s, size_t maxDigits, uint32_t max) {
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint32_t(c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

// Leading zeros are stripped first, so "09200" fits the five-digit limit and gives 9200; a port of
// 0 is refused.
std::optional<uint16_t> Port(std::string_view s) {
  // leading zeros allowed, as in the address parts
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  auto p = Number(s, 5, 65535);
  if (!p || *p == 0) return std::nullopt;
  return uint16_t(*p);
}

std::optional<std::string> DottedQuad(std::string_view s) {
  std::string out;
  for (int part = 0; part < 4; ++part) {
    // The last part runs to the end of the text, so "1.2.3.4.5" leaves "4.5" as the fourth part,
    // which fails Number.
    size_t dot = part < 3 ? s.find('.') : s.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view digits = s.substr(0, dot);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    auto v = Number(digits, 3, 255);
    if (!v) return std::nullopt;
    out += (part ? "." : "") + std::to_string(*v);
    s = part < 3 ? s.substr(dot + 1) : std::string_view();
  }
  return out;
}

// Only `s` is lowercased, so `prefix` must be passed in lowercase.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}
}  // namespace

std::optional<GatewayAddress> ParseGateway(std::string_view text) {
  std::string_view s = Trim(text);
  GatewayAddress g;
  if (StartsWithNoCase(s, "http:")) {
    g.http = true;
    s.remove_prefix(5);
    while (!s.empty() && s.front() == '/') s.remove_prefix(1);
    s = s.substr(0, s.find('/'));
    size_t colon = s.find(':');
    g.host = std::string(s.substr(0, colon));
    if (g.host.empty()) return std::nullopt;
    g.port = 80;
    if (colon != std::string_view::npos) {
      auto p = Port(s.substr(colon + 1));
      if (!p) return std::nullopt;
      g.port = *p;
    }
    return g;
  }
  size_t colon = s.find(':');
  auto host = DottedQuad(s.substr(0, colon));
  if (!host) return std::nullopt;
  g.host = *host;
  g.port = kDefaultPort;
  if (colon != std::string_view::npos) {
    auto p = Port(s.substr(colon + 1));
    if (!p) return std::nullopt;
    g.port = *p;
  }
  return g;
}
}  // namespace tarvex::wsp
