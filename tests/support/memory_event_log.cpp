#include "tests/support/memory_event_log.h"

#include <cstring>

#include "monitor/event_log_api.h"

namespace tarvex::test {
namespace {
MemoryEventLog* g_log = nullptr;
// The one handle the log hands out; anything else is refused.
HANDLE const kHandle = reinterpret_cast<HANDLE>(uintptr_t(0x7E57));

void Append(std::vector<BYTE>& b, const void* p, size_t n) {
  const BYTE* s = static_cast<const BYTE*>(p);
  b.insert(b.end(), s, s + n);
}
void AppendText(std::vector<BYTE>& b, const std::string& s) { Append(b, s.c_str(), s.size() + 1); }
}  // namespace

MemoryEventLog::MemoryEventLog() {
  static const EventLogApi api = {Open, OldestRecord, RecordCount, Read, Clear, Close};
  g_log = this;
  SetEventLogApi(&api);
}

MemoryEventLog::~MemoryEventLog() {
  SetEventLogApi(nullptr);
  g_log = nullptr;
}

DWORD MemoryEventLog::Add(const Event& e) {
  EVENTLOGRECORD h = {};
  std::vector<BYTE> b(sizeof h);
  AppendText(b, e.source);
  AppendText(b, "TESTPC");
  while (b.size() % 4) b.push_back(0);
  h.StringOffset = DWORD(b.size());
  for (const std::string& s : e.strings) AppendText(b, s);
  h.DataOffset = DWORD(b.size());
  h.DataLength = DWORD(e.dataBytes);
  b.resize(b.size() + e.dataBytes, 0xAB);
  while (b.size() % 4) b.push_back(0);
  DWORD length = DWORD(b.size() + sizeof(DWORD));
  Append(b, &length, sizeof length);
  h.Length = length;
  h.Reserved = 0x654c664c;  // "LfLe"
  h.RecordNumber = nextNumber_++;
  h.TimeGenerated = e.timeGenerated;
  h.TimeWritten = e.timeGenerated;
  h.EventID = 1000;
  h.EventType = e.type;
  h.NumStrings = WORD(e.strings.size());
  std::memcpy(b.data(), &h, sizeof h);
  if (records_.empty()) firstNumber_ = h.RecordNumber;
  records_.push_back(std::move(b));
  return h.RecordNumber;
}

void MemoryEventLog::DropOldest(size_t n) {
  for (size_t i = 0; i < n && !records_.empty(); ++i) {
    records_.erase(records_.begin());
    ++firstNumber_;
  }
}

void MemoryEventLog::ClearFromOutside() {
  records_.clear();
  firstNumber_ = nextNumber_ = 1;
}

HANDLE WINAPI MemoryEventLog::Open(LPCSTR server, LPCSTR source) {
  if (!g_log || server || !source || std::strcmp(source, "Application") != 0 || g_log->openFails) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  ++g_log->opens;
  g_log->position_ = g_log->Oldest();
  return kHandle;
}

BOOL WINAPI MemoryEventLog::OldestRecord(HANDLE log, PDWORD record) {
  if (log != kHandle || !record) return FALSE;
  // an empty log reports 0, as Windows does
  *record = g_log->records_.empty() ? 0 : g_log->firstNumber_;
  return TRUE;
}

BOOL WINAPI MemoryEventLog::RecordCount(HANDLE log, PDWORD records) {
  if (log != kHandle || !records) return FALSE;
  *records = DWORD(g_log->records_.size());
  return TRUE;
}

BOOL WINAPI MemoryEventLog::Read(HANDLE log, DWORD flags, DWORD record, LPVOID buffer, DWORD size, DWORD* read,
                                 DWORD* needed) {
  if (log != kHandle || !read || !needed || !buffer || !(flags & EVENTLOG_FORWARDS_READ) ||
      ((flags & EVENTLOG_SEEK_READ) != 0) == ((flags & EVENTLOG_SEQUENTIAL_READ) != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MemoryEventLog& m = *g_log;
  ++m.reads;
  m.readSizes.push_back(size);
  *read = *needed = 0;
  DWORD start = (flags & EVENTLOG_SEEK_READ) ? record : m.position_;
  const DWORD end = m.firstNumber_ + DWORD(m.records_.size());
  if ((flags & EVENTLOG_SEEK_READ) && (start < m.firstNumber_ || start >= end)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (start < m.firstNumber_) start = m.firstNumber_;
  if (start >= end) {
    SetLastError(ERROR_HANDLE_EOF);
    return FALSE;
  }
  BYTE* out = static_cast<BYTE*>(buffer);
  DWORD used = 0, n = start;
  for (; n < end; ++n) {
    const std::vector<BYTE>& r = m.records_[n - m.firstNumber_];
    if (used + r.size() > size) break;
    std::memcpy(out + used, r.data(), r.size());
    used += DWORD(r.size());
  }
  if (used == 0) {
    *needed = DWORD(m.records_[start - m.firstNumber_].size());
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *read = used;
  m.position_ = n;
  return TRUE;
}

BOOL WINAPI MemoryEventLog::Clear(HANDLE log, LPCSTR backup) {
  if (log != kHandle || backup) return FALSE;
  ++g_log->clears;
  if (g_log->clearFails) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  g_log->ClearFromOutside();
  return TRUE;
}

BOOL WINAPI MemoryEventLog::Close(HANDLE log) {
  if (log != kHandle) return FALSE;
  ++g_log->closes;
  return TRUE;
}
}  // namespace tarvex::test
