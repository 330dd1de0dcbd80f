#include "dlls/wapdial/debug_log.h"

#include <winsock2.h>
#include <windows.h>

#include "base/yesno.h"
#include "contracts/userstore.h"
#include "net/link_log.h"

namespace tarvex::wapdial {
namespace {
net::LinkLog g_log("WAPDIALDEBUG.LOG");

// Read at each line, so the Debug page's switch counts at once.
bool SwitchOn() {
  char dir[USERSTORE_PATH_SIZE + 1] = {};
  GetProgramDataDirectory(dir);
  char value[16] = {};
  GetPrivateProfileStringA("WAPDIAL", "Debug", "", value, sizeof value, (std::string(dir) + "WAPDIAL.INI").c_str());
  return IsYes(value);
}
}  // namespace

void DebugLine(const std::string& text) {
  g_log.SetOn(SwitchOn());
  g_log.Line(0, text);
}
}  // namespace tarvex::wapdial
