#include "monitor/event_log_api.h"

#include <cstddef>

#include "monitor/event_record.h"

namespace tarvex {
// The record walk reads the layout by offsets; it must be the system's.
static_assert(sizeof(EVENTLOGRECORD) == event_layout::kHeaderSize);
static_assert(offsetof(EVENTLOGRECORD, Length) == event_layout::kLength);
static_assert(offsetof(EVENTLOGRECORD, Reserved) == event_layout::kReserved);
static_assert(offsetof(EVENTLOGRECORD, RecordNumber) == event_layout::kRecordNumber);
static_assert(offsetof(EVENTLOGRECORD, TimeGenerated) == event_layout::kTimeGenerated);
static_assert(offsetof(EVENTLOGRECORD, TimeWritten) == event_layout::kTimeWritten);
static_assert(offsetof(EVENTLOGRECORD, EventID) == event_layout::kEventId);
static_assert(offsetof(EVENTLOGRECORD, EventType) == event_layout::kEventType);
static_assert(offsetof(EVENTLOGRECORD, NumStrings) == event_layout::kNumStrings);
static_assert(offsetof(EVENTLOGRECORD, EventCategory) == event_layout::kEventCategory);
static_assert(offsetof(EVENTLOGRECORD, ReservedFlags) == event_layout::kReservedFlags);
static_assert(offsetof(EVENTLOGRECORD, ClosingRecordNumber) == event_layout::kClosingRecordNumber);
static_assert(offsetof(EVENTLOGRECORD, StringOffset) == event_layout::kStringOffset);
static_assert(offsetof(EVENTLOGRECORD, UserSidLength) == event_layout::kUserSidLength);
static_assert(offsetof(EVENTLOGRECORD, UserSidOffset) == event_layout::kUserSidOffset);
static_assert(offsetof(EVENTLOGRECORD, DataLength) == event_layout::kDataLength);
static_assert(offsetof(EVENTLOGRECORD, DataOffset) == event_layout::kDataOffset);
static_assert(EVENTLOG_ERROR_TYPE == kEventTypeError && EVENTLOG_WARNING_TYPE == kEventTypeWarning);

namespace {
const EventLogApi kReal = {OpenEventLogA, GetOldestEventLogRecord, GetNumberOfEventLogRecords,
                           ReadEventLogA, ClearEventLogA,          CloseEventLog};
const EventLogApi* g_api = &kReal;
}  // namespace

const EventLogApi& EventLog() { return *g_api; }
void SetEventLogApi(const EventLogApi* api) { g_api = api ? api : &kReal; }
}  // namespace tarvex
