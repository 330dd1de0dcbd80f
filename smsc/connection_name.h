// Identity of an SMSC connection: its connection name, the PELDOR.INI
// section that holds its settings, and the name of its error file.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::smsc {
enum class Kind { Modem, Smpp, Http, Ucp, Cimd, IpModem };

inline constexpr std::string_view kSmppPrefix = "SMPP - ";
inline constexpr std::string_view kHttpPrefix = "HTTP - ";
inline constexpr std::string_view kUcpPrefix = "UCP - ";
inline constexpr std::string_view kCimdPrefix = "CIMD - ";
inline constexpr std::string_view kIpModemPrefix = "IPModem - ";
inline constexpr std::string_view kModemSectionPrefix = "Modem - ";

// The kind a connection name stands for (prefixes compared without case);
// anything unprefixed is a GSM modem.
Kind KindOf(std::string_view connectionName);

// Section of PELDOR.INI for a connection: unprefixed names get "Modem - " in
// front, then "[" and "]" become "\x5B" and "\x5D" (the INI syntax forbids them).
std::string SectionNameFor(std::string_view connectionName);
// "\x5B" and "\x5D" back to brackets; a "Modem - " prefix stays.
std::string RestoreBrackets(std::string_view sectionName);
// The connection name a section belongs to, or empty when the section is not
// a connection section (used by the sweep after Apply).
std::string ConnectionNameOfSection(std::string_view sectionName);

// Error file written by the gateway: ":", "/" and "\" become "-", then ".ERR".
std::string ErrorFileName(std::string_view connectionName);
std::string MmscRouteErrorFileName(std::string_view routeName);

// Host and port of a prefixed name ("SMPP - h:2775" -> "h", 2775); the port
// is 0 when there is no colon or no number after it.
struct HostPort {
  std::string host;
  unsigned port = 0;
};
HostPort SplitHostPort(std::string_view connectionName, std::string_view prefix);
}  // namespace tarvex::smsc
