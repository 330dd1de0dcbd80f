// The HTTP connection's server types and URL templates: the built-in types
// with their templates, the checks a template must pass, the provider
// profiles (directories under HTTPSMSC\ with a TEMPLATE.INI) and what a
// profile puts into the dialog, the character-set choice and the count of
// simultaneous connections.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "smsc/section_values.h"

namespace tarvex::smsc {
inline constexpr std::string_view kServerCustom = "Custom";
inline constexpr std::string_view kServerTarvex = "Tarvex SMS";
inline constexpr std::string_view kServerBtIgnite = "BT Ignite";
inline constexpr std::string_view kDefaultCharset = "utf-8";

struct BuiltInServer {
  std::string_view name;
  std::string_view textTemplate;
  std::string_view binaryTemplate;
  bool authorization;  // "Send login credentials using HTTP Authorization headers"
};
// "Tarvex SMS" or "BT Ignite" (without case); nothing for "Custom" and profiles.
const BuiltInServer* FindBuiltInServer(std::string_view name);
// "Custom", "Tarvex SMS", "BT Ignite".
bool IsBuiltInServerType(std::string_view name);

enum class TemplateKind { Text, Binary };
// nullopt when the template passes; otherwise the message to show.
std::optional<std::string> CheckTemplate(std::string_view text, TemplateKind kind);

// The server-type list after the built-in types: the profile directories of
// the private-data directory in their order, then those of the program
// directory not yet listed; names starting with "." are skipped, a name is
// listed once (without case).
std::vector<std::string> ProfileNames(const std::vector<std::string>& privateDirs,
                                      const std::vector<std::string>& programDirs);

// What a profile's section Send puts into the dialog; unset members leave
// the field as it is.
struct ProfileFields {
  std::optional<std::string> url;  // from HostName, HostPort, UseSSL, RootURL when HostName is set
  std::optional<std::string> userName, password;
  std::optional<bool> authorization, removePlus, sendLongMessage;
  std::optional<std::string> senderAddress;
  std::optional<bool> senderOverride;  // with SenderAddress; "Yes" when empty
  std::optional<std::string> threadCount;
  std::optional<bool> longTextAsText, unicodeAsText;  // the boxes 128 and 129: ticked unless "Yes"
  std::optional<std::string> charset;
  std::string proxy;  // always applied; empty clears the proxy box
};
ProfileFields ReadProfile(const SectionValues& send);

// Index of the character set to select: the stored name (without case) when
// listed, "utf-8" when nothing is stored, else the first item; -1 when the
// list is empty.
int CharsetIndex(const std::vector<std::string>& charsets, std::string_view stored);

// "Max Simultaneous Connections:" as stored: the number, 1 when it reads as 0.
std::string ThreadCountValue(std::string_view field);
}  // namespace tarvex::smsc
