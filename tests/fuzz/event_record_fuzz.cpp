// Whatever a read of the event log hands back, walking its records stays
// inside the buffer and every line the viewer would make is within its limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/event_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvex;
  size_t total = 0;
  WalkEventRecords(data, size, [&](const EventRecordView& v) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(v.source.data());
    const uint8_t* t = reinterpret_cast<const uint8_t*>(v.firstString.data());
    if (!v.source.empty() && (s < data || s + v.source.size() > data + size)) __builtin_trap();
    if (!v.firstString.empty() && (t < data || t + v.firstString.size() > data + size)) __builtin_trap();
    std::string line = EventLine("2025-01-01 00:00:00 - ", v.eventType, v.firstString);
    if (line.size() > kEventLineMax) __builtin_trap();
    total += line.size();
    (void)IsGatewayEventSource(v.source);
    return true;
  });
  (void)total;
  return 0;
}
