#include "service/error_file.h"

#include <windows.h>

#include "contracts/userstore.h"
#include "service/connection_name.h"
#include "win/config.h"
#include "win/file.h"
#include "win/ini.h"

namespace tarvex::smsc {
namespace {
std::string ReadSmall(const std::string& path) {
  std::string text;
  ReadFileHead(path, kErrorFileMax, &text);
  return text.substr(0, text.find('\0'));
}
}  // namespace

std::string ReadConnectionError(std::string_view name) { return ReadSmall(PrivateDataDir() + ErrorFileName(name)); }
std::string ReadMmscRouteError(std::string_view routeName) {
  return ReadSmall(PrivateDataDir() + MmscRouteErrorFileName(routeName));
}

std::string RouteNameForStatus(std::string_view name) {
  return RouteOrName(LibraryIniRead(SectionNameFor(name).c_str(), "RouteName", 150), name);
}
}  // namespace tarvex::smsc
