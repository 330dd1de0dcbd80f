#include "service/error_file.h"

#include <windows.h>

#include "contracts/userstore.h"
#include "service/connection_name.h"
#include "win/config.h"

namespace tarvex::smsc {
namespace {
std::string ReadSmall(const std::string& path) {
  // The gateway may be writing it: share both ways, never lock it out.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  char buf[kErrorFileMax];
  DWORD got = 0;
  if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) got = 0;
  CloseHandle(h);
  std::string text(buf, got);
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
