// One overlapped operation on a modem handle: its own manual-reset event,
// a bounded wait through the clock seam, and CancelIo with a wait for the
// cancellation when the time is up.
#pragma once
#include <windows.h>

#include <cstdint>

namespace tarvex::modem {
// True when the event was signalled within ms (clock-seam milliseconds).
bool WaitSignalled(HANDLE event, uint64_t ms);

enum class IoResult { Done, Failed };
// Issues ReadFile or WriteFile of len bytes and waits at most ms for it.
// Failed only when the call failed at once with an error other than
// ERROR_IO_PENDING; a time-out (Windows: success with 0 bytes, Wine:
// ERROR_TIMEOUT) and a cancelled operation are Done with what was moved.
IoResult ReadOverlapped(HANDLE h, void* buf, DWORD len, uint64_t ms, DWORD* moved);
IoResult WriteOverlapped(HANDLE h, const void* buf, DWORD len, uint64_t ms, DWORD* moved);
}  // namespace tarvex::modem
