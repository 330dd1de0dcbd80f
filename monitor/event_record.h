// The records that ReadEventLog hands out (the EVENTLOGRECORD layout) and
// the line the event log viewer shows for one of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex {
// Byte offsets of the fixed part of a record; the shell checks them
// against the Windows headers.
namespace event_layout {
inline constexpr size_t kLength = 0;
inline constexpr size_t kReserved = 4;  // the signature "LfLe"
inline constexpr size_t kRecordNumber = 8;
inline constexpr size_t kTimeGenerated = 12;
inline constexpr size_t kTimeWritten = 16;
inline constexpr size_t kEventId = 20;
inline constexpr size_t kEventType = 24;
inline constexpr size_t kNumStrings = 26;
inline constexpr size_t kEventCategory = 28;
inline constexpr size_t kReservedFlags = 30;
inline constexpr size_t kClosingRecordNumber = 32;
inline constexpr size_t kStringOffset = 36;
inline constexpr size_t kUserSidLength = 40;
inline constexpr size_t kUserSidOffset = 44;
inline constexpr size_t kDataLength = 48;
inline constexpr size_t kDataOffset = 52;
inline constexpr size_t kHeaderSize = 56;  // the source name follows
inline constexpr uint32_t kSignature = 0x654c664c;
}  // namespace event_layout

inline constexpr uint16_t kEventTypeError = 0x0001;
inline constexpr uint16_t kEventTypeWarning = 0x0002;
inline constexpr const char* kGatewayEventSource = "TarvexSMS";
// Longest line of the viewer.
inline constexpr size_t kEventLineMax = 2047;

// One record as the viewer needs it; the views point into the read buffer.
struct EventRecordView {
  uint32_t recordNumber = 0;
  uint32_t timeGenerated = 0;  // seconds since 1970-01-01 UTC
  uint16_t eventType = 0;
  std::string_view source;
  std::string_view firstString;  // empty when the record has no strings
};

// Walks the records of one read: calls `visit` for each whole record in
// order until it returns false. A record that is damaged (too short, longer
// than what is left, without its signature) ends the walk, as does a piece
// too short to hold a record. Returns the number of records visited.
size_t WalkEventRecords(const uint8_t* data, size_t size, const std::function<bool(const EventRecordView&)>& visit);

// The gateway's own source, compared without regard to case.
bool IsGatewayEventSource(std::string_view source);
// "Error: ", "Warning: " or "Info: " (every other type, audits included).
const char* EventTypePrefix(uint16_t eventType);
// "2025-01-05 09:03:07 - "
std::string EventTimeText(int year, int month, int day, int hour, int minute, int second);
// The viewer's line: time text, type prefix, the first insertion string,
// cut at kEventLineMax characters.
std::string EventLine(std::string_view timeText, uint16_t eventType, std::string_view firstString);
}  // namespace tarvex
