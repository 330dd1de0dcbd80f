// Drives a modal dialog that a click opens: a thread timer fires inside the
// dialog's own message loop, finds the dialog by its title and hands it to
// the test. A dialog the test leaves open is cancelled so nothing hangs.
#pragma once
#include <windows.h>

#include <functional>

namespace tarvex::test {
// Runs `open` (which shows a modal window); when a window titled `title`
// opens on this thread, runs `act` on it. Returns whether such a window opened.
bool DriveModal(const std::function<void()>& open, const char* title, const std::function<void(HWND dialog)>& act);

// Clicks `buttonId` of `owner`; when a window titled `title` opens on this
// thread, runs `act` on it. Returns whether such a window opened.
bool ClickAndDrive(HWND owner, int buttonId, const char* title, const std::function<void(HWND dialog)>& act);
}  // namespace tarvex::test
