// An Application event log in memory behind the event-log seam
// (monitor/event_log_api.h), for the event log viewer's tests: Wine's own
// event log cannot be read. Records are laid out as ReadEventLogA hands them
// out (EVENTLOGRECORD, source and computer names, strings, data, padding,
// closing length); reads obey the seek/sequential/forwards flags, fill the
// buffer with whole records, and fail the way Windows does (too small a
// buffer with the size needed, a record number outside the log, the end).
//
// Usage:
//   tarvex::test::MemoryEventLog log;   // installed until it goes
//   log.Add({EVENTLOG_WARNING_TYPE, "TarvexSMS", {"Queue is growing"}});
//   ... open the viewer ...
//   EXPECT_EQ(log.clears, 1);
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::test {
class MemoryEventLog {
 public:
  struct Event {
    WORD type = EVENTLOG_INFORMATION_TYPE;
    std::string source = "TarvexSMS";
    std::vector<std::string> strings;
    DWORD timeGenerated = 1736067787;  // 2025-01-05 09:03:07 UTC
    size_t dataBytes = 0;              // binary data after the strings
  };

  MemoryEventLog();
  ~MemoryEventLog();
  MemoryEventLog(const MemoryEventLog&) = delete;
  MemoryEventLog& operator=(const MemoryEventLog&) = delete;

  // Appends a record; returns its record number.
  DWORD Add(const Event& e);
  // Drops the oldest records, as a full log that overwrites them does.
  void DropOldest(size_t n);
  // Empties the log from outside; numbering starts again at 1.
  void ClearFromOutside();
  DWORD Oldest() const { return records_.empty() ? nextNumber_ : firstNumber_; }
  size_t Count() const { return records_.size(); }

  bool openFails = false;
  bool clearFails = false;
  int opens = 0, closes = 0, clears = 0, reads = 0;
  // the buffer sizes the reads offered
  std::vector<DWORD> readSizes;

 private:
  static HANDLE WINAPI Open(LPCSTR server, LPCSTR source);
  static BOOL WINAPI OldestRecord(HANDLE log, PDWORD record);
  static BOOL WINAPI RecordCount(HANDLE log, PDWORD records);
  static BOOL WINAPI Read(HANDLE log, DWORD flags, DWORD record, LPVOID buffer, DWORD size, DWORD* read,
                          DWORD* needed);
  static BOOL WINAPI Clear(HANDLE log, LPCSTR backup);
  static BOOL WINAPI Close(HANDLE log);

  std::vector<std::vector<BYTE>> records_;
  DWORD firstNumber_ = 1;
  DWORD nextNumber_ = 1;
  DWORD position_ = 0;  // record number the next sequential read starts at
};
}  // namespace tarvex::test
