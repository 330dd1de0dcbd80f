#include "tests/support/window_driver.h"

#include <algorithm>

namespace tarvex::test {
namespace {
std::vector<WindowDriver*>& LiveDrivers() {
  static std::vector<WindowDriver*> drivers;
  return drivers;
}

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM out) {
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::string CaptionOf(HWND w) {
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// A visible top-level window of this thread with this caption. An ended
// modal dialog is hidden at once and destroyed later, so hidden ones never count.
HWND FindShown(const std::string& caption) {
  for (HWND w : ThreadWindows())
    if (IsWindowVisible(w) && CaptionOf(w) == caption) return w;
  return nullptr;
}

void CancelIfShown(HWND w) {
  if (IsWindow(w) && IsWindowVisible(w)) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
}
}  // namespace

WindowDriver::WindowDriver(unsigned tickMs, unsigned giveUpMs)
    : before_(ThreadWindows()), giveUpMs_(giveUpMs), waitingSince_(GetTickCount()) {
  LiveDrivers().push_back(this);
  timer_ = SetTimer(nullptr, 0, tickMs, Tick);
}

WindowDriver::~WindowDriver() {
  KillTimer(nullptr, timer_);
  auto& live = LiveDrivers();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void WindowDriver::When(const std::string& caption, Action act, Then then) {
  if (steps_.empty()) waitingSince_ = GetTickCount();
  steps_.push_back({caption, std::move(act), then});
}

void CALLBACK WindowDriver::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  // found first: a step may start another driver, which joins the list
  WindowDriver* driver = nullptr;
  for (WindowDriver* d : LiveDrivers())
    if (d->timer_ == id) driver = d;
  if (driver) driver->OnTick();
}

void WindowDriver::OnTick() {
  // busy: a step pumping messages itself (a nested modal loop)
  if (busy_ || gaveUp_ || steps_.empty()) return;
  HWND window = FindShown(steps_.front().caption);
  if (!window) {
    if (GetTickCount() - waitingSince_ > giveUpMs_) GiveUp();
    return;
  }
  Step step = std::move(steps_.front());
  steps_.pop_front();
  busy_ = true;
  step.act(window);
  ++ran_;
  busy_ = false;
  if (step.then == Then::Cancel) CancelIfShown(window);
  waitingSince_ = GetTickCount();
}

void WindowDriver::GiveUp() {
  // The awaited window never came: cancel what opened meanwhile, so the
  // modal loop the test sits in ends and the test fails instead of hanging.
  gaveUp_ = true;
  KillTimer(nullptr, timer_);
  for (HWND w : ThreadWindows())
    if (std::find(before_.begin(), before_.end(), w) == before_.end()) CancelIfShown(w);
}

bool DriveModal(const std::function<void()>& open, const std::string& caption, const WindowDriver::Action& act) {
  WindowDriver driver(50, 5000);
  driver.When(caption, act, WindowDriver::Then::Cancel);
  open();
  return driver.Ran() == 1;
}

void PumpFor(unsigned ms, const std::function<bool()>& done) {
  DWORD end = GetTickCount() + ms;
  while ((LONG)(end - GetTickCount()) > 0) {
    if (done && done()) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}
}  // namespace tarvex::test
