// Rules of the Web page that need no window: port fields, the unique-port
// check of Apply and the address of the web interface.
#pragma once
#include <string>
#include <string_view>

namespace tarvex {
inline constexpr unsigned kDefaultWebPort = 8800;

// A port field or stored port: its leading decimal digits after spaces, 0
// when there are none or the number passes 65535.
unsigned ParsePort(std::string_view text);
// How a number shows in a port field: 0 as empty.
std::string PortText(unsigned port);

// The web port field at page creation: the stored WebPort (absent reads as
// "8800" unless an SSL port was shown).
std::string WebPortShown(bool present, std::string_view stored, bool sslPortShown);

// Which field the refusal of Apply focuses.
enum class PortField { None, WebPort, WebPortSsl, SmppPort, SmppPortSsl };
struct PortCheck {
  PortField focus = PortField::None;
  const char* message = nullptr;  // null when the ports are acceptable
};
// Steps 1 and 3 of Apply, on the numbers in effect (the SSL port only when
// a server certificate is present, 0 otherwise).
PortCheck CheckPorts(unsigned web, unsigned ssl, unsigned smpp, unsigned smppSsl);

// "http://%s:%u/" with IPAddress (or 127.0.0.1) and WebPort (or 8800).
std::string WebInterfaceUrl(std::string_view ipAddress, std::string_view webPort);
}  // namespace tarvex
