#include "monitor/event_record.h"

#include <cstring>

#include "base/text.h"

namespace tarvex {
namespace {
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The zero-terminated text at `offset` of the record, cut at its end.
std::string_view TextAt(const uint8_t* record, size_t length, size_t offset) {
  if (offset >= length) return {};
  const char* start = reinterpret_cast<const char*>(record + offset);
  const void* zero = std::memchr(start, 0, length - offset);
  size_t n = zero ? size_t(static_cast<const char*>(zero) - start) : length - offset;
  return std::string_view(start, n);
}
}  // namespace

size_t WalkEventRecords(const uint8_t* data, size_t size, const std::function<bool(const EventRecordView&)>& visit) {
  using namespace event_layout;
  size_t pos = 0, visited = 0;
  while (data && size - pos >= kHeaderSize) {
    const uint8_t* r = data + pos;
    uint32_t length = U32(r + kLength);
    if (length < kHeaderSize || length > size - pos || U32(r + kReserved) != kSignature) break;
    EventRecordView v;
    v.recordNumber = U32(r + kRecordNumber);
    v.timeGenerated = U32(r + kTimeGenerated);
    v.eventType = U16(r + kEventType);
    v.source = TextAt(r, length, kHeaderSize);
    if (U16(r + kNumStrings) > 0) v.firstString = TextAt(r, length, U32(r + kStringOffset));
    ++visited;
    if (!visit(v)) break;
    pos += length;
  }
  return visited;
}

bool IsGatewayEventSource(std::string_view source) { return EqualsNoCase(source, kGatewayEventSource); }

const char* EventTypePrefix(uint16_t eventType) {
  if (eventType == kEventTypeError) return "Error: ";
  if (eventType == kEventTypeWarning) return "Warning: ";
  return "Info: ";
}

std::string EventTimeText(int year, int month, int day, int hour, int minute, int second) {
  return StrFormat("%04d-%02d-%02d %02d:%02d:%02d - ", year, month, day, hour, minute, second);
}

std::string EventLine(std::string_view timeText, uint16_t eventType, std::string_view firstString) {
  std::string line(timeText);
  line += EventTypePrefix(eventType);
  line += firstString;
  if (line.size() > kEventLineMax) line.resize(kEventLineMax);
  return line;
}
}  // namespace tarvex
