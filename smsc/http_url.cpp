#include "smsc/http_url.h"

#include "base/text.h"

namespace tarvex::smsc {
namespace {
// The port behind a ":": 0 when it reads as no number, false when it is above 65535.
bool ReadPort(std::string_view text, unsigned* port) {
  unsigned long v = ReadNumber(text);
  if (v > 65535) return false;
  *port = unsigned(v);
  return true;
}
}  // namespace

unsigned long ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  unsigned long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + unsigned(text[i] - '0');
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  return (unsigned long)v;
}

UrlCheck SplitServerUrl(std::string_view field, ServerUrl* out) {
  *out = ServerUrl();
  if (field.size() > kUrlFieldMax) field = field.substr(0, kUrlFieldMax);
  if (field.empty()) return UrlCheck::Empty;
  if (StartsWithNoCase(field, "https://")) {
    out->ssl = true;
    field.remove_prefix(8);
  } else if (StartsWithNoCase(field, "http://")) {
    field.remove_prefix(7);
  }
  size_t slash = field.find('/');
  std::string_view server = field.substr(0, slash);
  if (slash != std::string_view::npos) out->rootUrl = Truncate(field.substr(slash + 1), kRootUrlMax);
  size_t colon = server.find(':');
  out->host = std::string(server.substr(0, colon));
  if (colon != std::string_view::npos && !ReadPort(server.substr(colon + 1), &out->port)) return UrlCheck::BadPort;
  if (out->port == 0) out->port = out->ssl ? 443 : 80;
  // "HTTP - :443" would name no server at all
  if (out->host.empty()) return UrlCheck::NoHost;
  return UrlCheck::Ok;
}

std::string BuildServerUrl(bool ssl, std::string_view host, unsigned port, std::string_view rootUrl) {
  std::string url = ssl ? "https://" : "http://";
  url += host;
  if (port != 0 && !(ssl && port == 443) && !(!ssl && port == 80)) url += ":" + std::to_string(port);
  url += "/";
  while (!rootUrl.empty() && rootUrl.front() == '/') rootUrl.remove_prefix(1);
  url += rootUrl;
  return url;
}

ProxyCheck SplitProxy(std::string_view field, Proxy* out) {
  *out = Proxy();
  if (field.empty()) return ProxyCheck::Empty;
  size_t colon = field.find(':');
  out->host = std::string(field.substr(0, colon));
  if (colon != std::string_view::npos) {
    unsigned port = 0;
    if (!ReadPort(field.substr(colon + 1), &port)) return ProxyCheck::BadPort;
    if (port != 0) out->port = port;
  }
  if (out->host.empty()) return ProxyCheck::Empty;
  return ProxyCheck::Ok;
}
}  // namespace tarvex::smsc
