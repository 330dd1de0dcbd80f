// Texts of the SMSC page's status lines.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::smsc {
inline constexpr size_t kErrorListMax = 32767;
inline constexpr size_t kErrorFileMax = 250;

std::string QueueLine(long queued);
// One line of the error list: the route name, " (" connection ")" when the
// two differ without case, " : ", the error text and "\r\n".
std::string ErrorListLine(std::string_view routeName, std::string_view connectionName, std::string_view error);
// The route-name lookup: the route name, or the connection name when empty.
inline std::string RouteOrName(std::string_view routeName, std::string_view connectionName) {
  return std::string(routeName.empty() ? connectionName : routeName);
}
}  // namespace tarvex::smsc
