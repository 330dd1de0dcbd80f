// Reading the error files the gateway writes for its connections.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::smsc {
// Up to 250 bytes of the connection's error file in the private-data
// directory; empty when there is none.
std::string ReadConnectionError(std::string_view connectionName);
std::string ReadMmscRouteError(std::string_view routeName);
// RouteName of the connection's section through the account library (up to
// 149 characters), or the connection name when that is empty.
std::string RouteNameForStatus(std::string_view connectionName);
}  // namespace tarvex::smsc
