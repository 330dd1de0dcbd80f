// Identity of an SMSC connection: its connection name, the PELDOR.INI
// section that holds its settings, the list keys of section PELDOR that name
// the connections, and the name of its error file. The gateway service reads
// the list and writes the error files; the SMSC page, the Status page and the
// statistics all go by these rules, so they sit below the feature folders.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::smsc {
inline constexpr const char* kGlobalSection = "PELDOR";
inline constexpr unsigned kListKeysAlwaysTried = 201;

std::string ListKey(unsigned number);  // "Modem%u"

// Reads the list: keys 1 to 201 are all tried, then on while each next key
// has a value. `read` returns the value of Modem<number> (empty when absent).
std::vector<std::string> LoadConnectionNames(const std::function<std::string(unsigned)>& read);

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
// An error file is read up to this many bytes.
inline constexpr size_t kErrorFileMax = 250;
// The route-name lookup: the route name, or the connection name when empty.
inline std::string RouteOrName(std::string_view routeName, std::string_view connectionName) {
  return std::string(routeName.empty() ? connectionName : routeName);
}

// Host and port of a prefixed name ("SMPP - h:2775" -> "h", 2775); the port
// is 0 when there is no colon or no number after it.
struct HostPort {
  std::string host;
  unsigned port = 0;
};
HostPort SplitHostPort(std::string_view connectionName, std::string_view prefix);
}  // namespace tarvex::smsc
