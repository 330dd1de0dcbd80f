// Fields of the UCP/EMI and CIMD2 connections beyond the common ones: the
// keep-alive seconds and the UCP local and receive ports, as checked and
// stored.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::smsc {
// "Keep-alive:" as stored: the seconds in decimal, or empty (key removed)
// when the field reads as 0 ("", "0", "x").
std::string KeepAliveValue(std::string_view field);

enum class UcpPortField { None, ReceivePort, LocalPort };
struct UcpPorts {
  unsigned local = 0;    // 0: no local bind
  unsigned receive = 0;  // 0: none (always 0 while not receiving)
};
// Checks the receive port (only while receiving) and then the local port;
// an empty field is no port. Returns the field that holds an invalid port
// number, or None with the ports in *out.
UcpPortField CheckUcpPorts(bool receiving, std::string_view receivePort, std::string_view localPort, UcpPorts* out);

// A port as stored: decimal, or empty for 0.
std::string PortValue(unsigned port);
}  // namespace tarvex::smsc
