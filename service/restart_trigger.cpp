#include "service/restart_trigger.h"

#include "base/text.h"

namespace tarvex {
std::string RestartTriggerText(int year, int month, int day, int hour, int minute, int second) {
  return StrFormat("%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
}
}  // namespace tarvex
