// Texts of the SMSC page's status lines.
#pragma once
#include <string>
#include <string_view>

#include "service/connection_name.h"

namespace tarvex::smsc {
inline constexpr size_t kErrorListMax = 32767;

std::string QueueLine(long queued);
// One line of the error list: the route name, " (" connection ")" when the
// two differ without case, " : ", the error text and "\r\n".
std::string ErrorListLine(std::string_view routeName, std::string_view connectionName, std::string_view error);
}  // namespace tarvex::smsc
