// The six Windows event-log calls the event log viewer makes, behind one
// narrow seam. Wine's event log is a stub that cannot be read, so tests put
// an in-memory log behind it; the program always uses the real calls.
#pragma once
#include <windows.h>

namespace tarvex {
struct EventLogApi {
  HANDLE(WINAPI* open)(LPCSTR server, LPCSTR source);
  BOOL(WINAPI* oldest)(HANDLE log, PDWORD record);
  BOOL(WINAPI* count)(HANDLE log, PDWORD records);
  BOOL(WINAPI* read)(HANDLE log, DWORD flags, DWORD record, LPVOID buffer, DWORD size, DWORD* read, DWORD* needed);
  BOOL(WINAPI* clear)(HANDLE log, LPCSTR backupFile);
  BOOL(WINAPI* close)(HANDLE log);
};

const EventLogApi& EventLog();
// Installs other calls (tests); nullptr restores the real ones.
void SetEventLogApi(const EventLogApi* api);
}  // namespace tarvex
