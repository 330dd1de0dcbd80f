// The hourglass while the GUI thread is busy with a bounded wait (service
// operations, connection tests, key generation); the old cursor comes back
// when the scope ends, whichever way it ends.
#pragma once
#include <windows.h>

namespace tarvex {
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};
}  // namespace tarvex
