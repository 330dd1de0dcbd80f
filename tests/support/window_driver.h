// Drives the windows a test opens on its own thread, from inside their modal
// loops: "when a window with this caption appears, do this". One thread
// timer per driver runs the queued steps in order, one per tick; a step that
// waits too long gives the driver up, and what it leaves open is cancelled,
// so a test that goes wrong fails instead of hanging.
//
//   WindowDriver driver;
//   driver.When("Add Modem", [](HWND d) {
//     SetText(d, IDC_ADDMODEM_PIN, "1234");
//     PostClick(d, IDOK);                        // posted: the loop goes on
//   });
//   Click(page, IDC_MODEMS_ADD);                 // the steps run in its loop
//   EXPECT_EQ(driver.Pending(), 0u);
//
//   // one window, cancelled afterwards if the step left it open:
//   bool opened = DriveModal([&] { tarvex::OpenSmppClientsDialog(nullptr); }, "SMPP Client Connections",
//                            [](HWND d) { EXPECT_EQ(GetText(d, IDC_X), "1"); });
//
// The program's modal sheet: tests/support/sheet_steps.h; control helpers:
// tests/support/controls.h.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarvex::test {
class WindowDriver {
 public:
  using Action = std::function<void(HWND window)>;
  // What becomes of a step's window once its action has run.
  enum class Then { Leave, Cancel };

  // `tickMs`: how often the windows are looked for; `giveUpMs`: how long
  // (real time) one step may wait for its window.
  explicit WindowDriver(unsigned tickMs = 20, unsigned giveUpMs = 60000);
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  // When a visible top-level window of this thread is captioned `caption`,
  // runs `act` on it; `Then::Cancel` then posts IDCANCEL to it if still shown.
  void When(const std::string& caption, Action act, Then then = Then::Leave);
  size_t Pending() const { return steps_.size(); }
  size_t Ran() const { return ran_; }
  bool GaveUp() const { return gaveUp_; }

 private:
  struct Step {
    std::string caption;
    Action act;
    Then then;
  };
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
  void OnTick();
  void GiveUp();

  std::deque<Step> steps_;
  std::vector<HWND> before_;  // this thread's windows when the driver started
  UINT_PTR timer_ = 0;
  unsigned giveUpMs_;
  DWORD waitingSince_;
  size_t ran_ = 0;
  bool busy_ = false;
  bool gaveUp_ = false;
};

// Runs `open` (which shows a modal window); when a window captioned
// `caption` opens on this thread, runs `act` on it and cancels it if it is
// still shown. Returns whether such a window opened (within about 5 s).
bool DriveModal(const std::function<void()>& open, const std::string& caption, const WindowDriver::Action& act);

// Dispatches this thread's messages for about `ms` milliseconds (real time),
// or until `done` answers true.
void PumpFor(unsigned ms, const std::function<bool()>& done = {});
}  // namespace tarvex::test
