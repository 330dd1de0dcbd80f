#include "smsc/error_file.h"

#include <windows.h>

#include "contracts/userstore.h"
#include "smsc/connection_name.h"
#include "smsc/status_text.h"
#include "win/config.h"
#include "win/file.h"

namespace tarvex::smsc {
namespace {
std::string ReadSmall(const std::string& path) {
  std::string text = ReadFileHead(path, kErrorFileMax);
  return text.substr(0, text.find('\0'));
}
}  // namespace

std::string ReadConnectionError(std::string_view name) { return ReadSmall(PrivateDataDir() + ErrorFileName(name)); }
std::string ReadMmscRouteError(std::string_view routeName) {
  return ReadSmall(PrivateDataDir() + MmscRouteErrorFileName(routeName));
}

std::string RouteNameForStatus(std::string_view name) {
  char buf[150] = {};
  std::string section = SectionNameFor(name);
  SMSIniGetProfileString(section.c_str(), "RouteName", "", buf, sizeof buf);
  return RouteOrName(buf, name);
}
}  // namespace tarvex::smsc
