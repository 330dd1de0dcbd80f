#include "app/restart_rules.h"

#include "base/text.h"

namespace tarvex {
bool TriggerCallsForRestart(std::string_view current, std::string_view atStart) {
  return CompareNoCase(current, atStart) > 0;
}

uint32_t QueueRefreshSeconds(bool cacheQSize) { return cacheQSize ? 3 : 10; }

uint32_t QueueCounterFromBytes(std::string_view bytes) {
  if (bytes.size() < 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

bool IsCountedQueueDirectory(std::string_view name, bool cacheQSize) {
  if (name == "..") return false;
  if (!cacheQSize) return true;
  return name != "." && StartsWithNoCase(name, "MMSQ__");
}
}  // namespace tarvex
