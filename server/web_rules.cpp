#include "server/web_rules.h"

#include "base/text.h"

namespace tarvex {
unsigned ParsePort(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  unsigned long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + unsigned(text[i] - '0');
    if (value > 65535) return 0;
  }
  return unsigned(value);
}

std::string PortText(unsigned port) { return port ? std::to_string(port) : std::string(); }

std::string WebPortShown(bool present, std::string_view stored, bool sslPortShown) {
  if (!present) return sslPortShown ? std::string() : std::to_string(kDefaultWebPort);
  return PortText(ParsePort(stored));
}

PortCheck CheckPorts(unsigned web, unsigned ssl, unsigned smpp, unsigned smppSsl) {
  constexpr const char* kRequired = "A port number is required to enable the web interface";
  constexpr const char* kUnique = "Port numbers must be unique";
  if (web == 0 && ssl == 0) return {PortField::WebPort, kRequired};
  if (web == ssl) return {PortField::WebPortSsl, kUnique};
  if (smpp && (smpp == web || smpp == ssl)) return {PortField::SmppPort, kUnique};
  if (smppSsl && (smppSsl == web || smppSsl == ssl || smppSsl == smpp)) return {PortField::SmppPortSsl, kUnique};
  return {};
}

std::string WebInterfaceUrl(std::string_view ipAddress, std::string_view webPort) {
  unsigned port = ParsePort(webPort);
  std::string host = ipAddress.empty() ? std::string("127.0.0.1") : std::string(ipAddress);
  return StrFormat("http://%s:%u/", host.c_str(), port ? port : kDefaultWebPort);
}
}  // namespace tarvex
