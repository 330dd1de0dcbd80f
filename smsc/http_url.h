// The server URL of an HTTP connection: how the URL field splits into the
// scheme, host, port and RootURL that the connection name and the section
// hold, how they are put together again, and the proxy's host and port.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::smsc {
inline constexpr size_t kUrlFieldMax = 8191;
inline constexpr size_t kRootUrlMax = 249;

struct ServerUrl {
  bool ssl = false;
  std::string host;
  unsigned port = 0;    // 443 or 80 when the URL has none
  std::string rootUrl;  // after the first "/" behind the host, at most 249 characters
};

enum class UrlCheck { Ok, Empty, NoHost, BadPort };
// "https://h/api/send" -> ssl, h, 443, "api/send". A port that is not a
// number reads as none; one above 65535 is refused rather than wrapped.
UrlCheck SplitServerUrl(std::string_view field, ServerUrl* out);

// The URL field for stored values: scheme, host, ":port" unless it is 0 or
// the scheme's own (443, 80), "/", RootURL without its leading "/" characters.
std::string BuildServerUrl(bool ssl, std::string_view host, unsigned port, std::string_view rootUrl);

struct Proxy {
  std::string host;
  unsigned port = 80;
};
enum class ProxyCheck { Ok, Empty, BadPort };
// "proxy:3128" or "proxy" (port 80).
ProxyCheck SplitProxy(std::string_view field, Proxy* out);

// Leading decimal digits after blanks as a number (0 when there are none),
// held at 4294967295 rather than wrapped.
unsigned long ReadNumber(std::string_view text);
}  // namespace tarvex::smsc
