// The outbound SMS queue viewer opened directly, on a queue directory the
// test fills: what it lists and counts, its order, refresh, View and Delete.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>

#include "base/clock.h"
#include "dialogs/DIALOG_SMSQ.h"
#include "monitor/delete_retry.h"
#include "monitor/message_list.h"
#include "monitor/message_viewers.h"
#include "tests/support/controls.h"
#include "tests/support/fake_clock.h"
#include "tests/support/message_viewer_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/window_driver.h"

namespace {
using namespace tarvex::test;
constexpr const char* kCaption = "Outbound SMS Queue";

// Registers a single handler for the viewer's caption that runs act on the dialog and then closes
// it. OpenOutboundQueueViewer blocks until that close, and afterwards the driver must have nothing
// pending.
void RunViewer(const std::function<void(HWND)>& act) {
  WindowDriver driver;
  driver.When(kCaption, [&](HWND d) {
    act(d);
    // Posted rather than sent, so the close is queued behind anything act left for the dialog's
    // own message loop.
    PostClickButton(d, IDOK);
  });
  tarvex::OpenOutboundQueueViewer(nullptr);
  EXPECT_EQ(driver.Pending(), 0u);
}

// Sends WM_TIMER with the viewer's refresh timer ID straight to the dialog, so a refresh happens
// at once instead of after the timer period.
void Refresh(HWND d) { SendMessageA(d, WM_TIMER, tarvex::kRefreshTimer, 0); }

// A clock whose sleeps wait for the test to open the gate, so a retry
// worker can be caught between two attempts.
class GatedClock : public tarvex::Clock {
 public:
  // A manual-reset event that starts unsignalled. Every SleepMs blocks until Open is called, and
  // after that every later sleep passes straight through.
  GatedClock() : gate_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~GatedClock() override { CloseHandle(gate_); }
  uint64_t NowMs() override { return now_; }
  // sleeps_ is counted before the wait, so the test can see that a worker has entered a sleep
  // while it is still held. The 10000 ms wait bounds a hang if Open is never called.
  void SleepMs(uint32_t ms) override {
    sleeps_ += 1;
    WaitForSingleObject(gate_, 10000);
    // Time moves on only after the gate opens, so the worker sees no time pass while it is held.
    now_ += ms;
  }
  void Open() { SetEvent(gate_); }
  // Atomic because the retry worker writes these on its own thread while the test thread polls
  // them.
  std::atomic<uint64_t> now_{5000000};
  std::atomic<int> sleeps_{0};

 private:
  HANDLE gate_;
};

// Polls up to 500 times with 10 ms sleeps, about 5 s. It then returns a final check, so a
// condition that turns true during the last sleep still counts.
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) Sleep(10);
  return done();
}

// Runs first in this program: the sort key lives for the process.
TEST(QueueViewer, ListsCountsAndOrders) {
  MessageDirs dirs;
  // The last argument sets the file's age, larger meaning older. With ages 30, 20 and 10,
  // ascending Submit Time lists a, b, c.
  WriteAgedFile(dirs.queue + "a.REQ", "[SMS]\r\nPhoneNumber=+111\r\nSubmitUser=alice\r\n", 30);
  // One directory below the queue: it is listed under its bare file name, and its ErrorDetail
  // section produces the Retry status.
  WriteAgedFile(dirs.queue + "Modem-1\\b.REQ",
                "[ErrorDetail]\r\nRetryCount=3\r\nLastErrorInfo=No route\r\n[SMS]\r\nPhoneNumber=+333\r\n"
                "SubmitUser=bob\r\n",
                20);
  WriteAgedFile(dirs.queue + "c.REQ", "[SMS]\r\nPhoneNumber=+222\r\nSubmitUser=carol\r\n", 10);
  // It has no PhoneNumber. With a, b, c and this file the count is 4, while only three rows
  // appear.
  WriteAgedFile(dirs.queue + "norecipient.REQ", "[SMS]\r\nSender=x\r\n", 5);
  WriteAgedFile(dirs.queue + "Modem-1\\deeper\\d.REQ", "[SMS]\r\nPhoneNumber=+444\r\n", 5);
  // Not a .REQ file, so it is neither counted nor listed.
  WriteAgedFile(dirs.queue + "e.TXT", "[SMS]\r\nPhoneNumber=+555\r\n", 5);
  RunViewer([&](HWND d) {
    char caption[64] = {};
    GetWindowTextA(d, caption, sizeof caption);
    EXPECT_STREQ(caption, kCaption);
    EXPECT_EQ(ColumnTitles(d), (std::vector<std::string>{"ID", "Submit User", "Recipient", "Submit Time", "Status"}));
    // the file without a recipient counts but is not listed; deeper files do neither
    EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), "Outbound SMS Message Queue:  4 messages");
    Rows rows = ListRows(d);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ListColumn(d, 0), (std::vector<std::string>{"a.REQ", "b.REQ", "c.REQ"}));
    EXPECT_EQ(rows[1][1], "bob");
    EXPECT_EQ(rows[1][2], "+333");
    // Only the length of the time cell is checked, because its value depends on when the test
    // runs.
    EXPECT_EQ(rows[1][3].size(), 19u);
    // The retry count is padded to two characters, hence the two spaces before 3.
    EXPECT_EQ(rows[1][4], "Retry -  3 attempt(s) - No route");
    EXPECT_EQ(rows[0][4], "Queued");
    EXPECT_TRUE(SelectedRows(d).empty());

    // the order is already ascending by Submit Time: one click turns it round
    SelectRows(d, {2});
    ClickColumn(d, 3);
    EXPECT_EQ(ListColumn(d, 0), (std::vector<std::string>{"c.REQ", "b.REQ", "a.REQ"}));
    EXPECT_EQ(SelectedRows(d), std::vector<int>{0});
    // Recipient ascending puts c.REQ (+222) in the middle row. Descending keeps it there, so the
    // selection stays on row 1 both times.
    ClickColumn(d, 2);
    EXPECT_EQ(ListColumn(d, 2), (std::vector<std::string>{"+111", "+222", "+333"}));
    EXPECT_EQ(SelectedRows(d), std::vector<int>{1});
    ClickColumn(d, 2);
    EXPECT_EQ(ListColumn(d, 2), (std::vector<std::string>{"+333", "+222", "+111"}));
    EXPECT_EQ(SelectedRows(d), std::vector<int>{1});
  });
  // the viewer opens again in the order chosen last
  RunViewer([&](HWND d) { EXPECT_EQ(ListColumn(d, 2), (std::vector<std::string>{"+333", "+222", "+111"})); });
}

// Each case gets fresh directories. Zero files reads "Empty", one file takes the singular, and
// every file has a PhoneNumber, so the row count equals the file count.
TEST(QueueViewer, SummaryLine) {
  struct Case {
    int files;
    const char* summary;
  } cases[] = {{0, "Outbound SMS Message Queue:  Empty"},
               {1, "Outbound SMS Message Queue:  1 message"},
               {2, "Outbound SMS Message Queue:  2 messages"}};
  for (const Case& c : cases) {
    MessageDirs dirs;
    for (int i = 0; i < c.files; ++i)
      WriteAgedFile(dirs.queue + "m" + std::to_string(i) + ".REQ", "[SMS]\r\nPhoneNumber=1\r\n", 1);
    RunViewer([&](HWND d) {
      EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), c.summary);
      EXPECT_EQ(ListRows(d).size(), (size_t)c.files);
    });
  }
}

TEST(QueueViewer, RefreshLeavesATwoItemSelectionAlone) {
  MessageDirs dirs;
  WriteAgedFile(dirs.queue + "a.REQ", "[SMS]\r\nPhoneNumber=+1\r\n", 30);
  WriteAgedFile(dirs.queue + "b.REQ", "[SMS]\r\nPhoneNumber=+2\r\n", 20);
  RunViewer([&](HWND d) {
    ClickColumn(d, 0);  // ascending by ID, whatever order the earlier tests left
    ASSERT_EQ(ListColumn(d, 0), (std::vector<std::string>{"a.REQ", "b.REQ"}));
    // Written after the list was loaded and newer than both others, so only a refresh can bring it
    // in.
    WriteAgedFile(dirs.queue + "0.REQ", "[SMS]\r\nPhoneNumber=+0\r\n", 10);
    // With two rows selected the refresh leaves the list unchanged. There are still two IDs, and
    // the summary still says 2 although three files exist.
    SelectRows(d, {0, 1});
    Refresh(d);
    EXPECT_EQ(ListColumn(d, 0), (std::vector<std::string>{"a.REQ", "b.REQ"}));
    EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), "Outbound SMS Message Queue:  2 messages");
    // with one item selected the refresh swaps the list in and keeps that item selected
    SelectRows(d, {1});
    Refresh(d);
    EXPECT_EQ(ListColumn(d, 0), (std::vector<std::string>{"0.REQ", "a.REQ", "b.REQ"}));
    // b.REQ was row 1. With 0.REQ sorted first by ID, it moves to row 2 and stays selected.
    EXPECT_EQ(SelectedRows(d), std::vector<int>{2});
    EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), "Outbound SMS Message Queue:  3 messages");
  });
}

TEST(QueueViewer, ViewOpensTheFileInNotepad) {
  MessageDirs dirs;
  WriteAgedFile(dirs.queue + "Modem-1\\a.REQ", "[SMS]\r\nPhoneNumber=+1\r\n", 3);
  // Collects every launch the viewer asks for as a pair of launch kind and path.
  LaunchRecorder launches;
  WindowDriver driver;
  driver.When(kCaption, [&](HWND d) {
    ClickButton(d, IDC_SMSQ_VIEW);  // nothing selected
    EXPECT_TRUE(launches.launches.empty());
    SelectRows(d, {0});
    ClickButton(d, IDC_SMSQ_VIEW);
    // Enter in the list goes through the dialog's own loop: View, not Close
    HWND list = GetDlgItem(d, IDC_SMSQ_LIST);
    SetFocus(list);
    PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(list, WM_KEYUP, VK_RETURN, 0);
  });
  // By the time this handler runs, both the View click and the Enter key must each have produced
  // one launch.
  driver.When(kCaption, [&](HWND d) {
    EXPECT_EQ(launches.launches.size(), 2u);
    HWND list = GetDlgItem(d, IDC_SMSQ_LIST);
    // LVM_GETITEMRECT reads the wanted portion from the rect's left member, and wParam 0 selects
    // item 0.
    RECT item = {LVIR_LABEL};
    SendMessageA(list, LVM_GETITEMRECT, 0, (LPARAM)&item);
    // A point 4 pixels into item 0's label, halfway down, so the double click lands on that item.
    LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    PostClickButton(d, IDOK);
  });
  tarvex::OpenOutboundQueueViewer(nullptr);
  EXPECT_EQ(driver.Pending(), 0u);
  // Three launches: the button, Enter and the double click. Each opens the full path, including
  // the Modem-1 directory, in Notepad.
  ASSERT_EQ(launches.launches.size(), 3u);
  for (const auto& launch : launches.launches) {
    EXPECT_EQ(launch.first, tarvex::FileLaunch::Notepad);
    EXPECT_EQ(launch.second, dirs.queue + "Modem-1\\a.REQ");
  }
}

TEST(QueueViewer, DeleteAsksAndRemoves) {
  MessageDirs dirs;
  for (const char* n : {"a.REQ", "b.REQ", "c.REQ"})
    WriteAgedFile(dirs.queue + n, "[SMS]\r\nPhoneNumber=+1\r\n", 3);
  MessageBoxRecorder boxes;
  RunViewer([&](HWND d) {
    // The earlier test left the sort order set. One click on ID may sort descending, so a second
    // click makes the order a, b, c.
    ClickColumn(d, 0);
    if (ListColumn(d, 0).front() != "a.REQ") ClickColumn(d, 0);
    ClickButton(d, IDC_SMSQ_DELETE);  // nothing selected: no question
    EXPECT_TRUE(boxes.calls.empty());
    // Rows 0 and 2 are a.REQ and c.REQ. The No answer keeps all three rows.
    SelectRows(d, {0, 2});
    boxes.Answer(IDNO);
    ClickButton(d, IDC_SMSQ_DELETE);
    EXPECT_EQ(ListRows(d).size(), 3u);
    boxes.Answer(IDYES);
    ClickButton(d, IDC_SMSQ_DELETE);
    EXPECT_EQ(ListColumn(d, 0), std::vector<std::string>{"b.REQ"});
    SelectRows(d, {0});
    boxes.Answer(IDYES);
    ClickButton(d, IDC_SMSQ_DELETE);
    EXPECT_TRUE(ListRows(d).empty());
  });
  // Two questions for the two-row selection and one for b.REQ alone. Two items use the plural
  // text, one item uses "Delete Message?".
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].text, "Delete 2 messages?");
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes.calls[0].caption, "Tarvex SMS/MMS Gateway v2012.11.30");
  EXPECT_EQ(boxes.calls[2].text, "Delete Message?");
  // Removal goes through to the disk, not just the list.
  for (const char* n : {"a.REQ", "b.REQ", "c.REQ"})
    EXPECT_EQ(GetFileAttributesA((dirs.queue + n).c_str()), INVALID_FILE_ATTRIBUTES) << n;
}

TEST(QueueViewer, ALockedFileLeavesTheListAtOnceAndTheDiskLater) {
  MessageDirs dirs;
  std::string path = dirs.queue + "locked.REQ";
  WriteAgedFile(path, "[SMS]\r\nPhoneNumber=+1\r\n", 3);
  // Opened without FILE_SHARE_DELETE, so deleting the file fails while this handle is open.
  HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  GatedClock clock;
  // The retry worker's sleeps now wait on the gate.
  tarvex::SetClock(&clock);
  MessageBoxRecorder boxes;
  boxes.fallback = IDYES;
  RunViewer([&](HWND d) {
    SelectRows(d, {0});
    ClickButton(d, IDC_SMSQ_DELETE);
    // The row disappears at once, yet the summary still shows one message.
    EXPECT_TRUE(ListRows(d).empty());
    EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), "Outbound SMS Message Queue:  1 message");
  });
  // A first sleep means the first delete attempt failed while the file was held.
  EXPECT_TRUE(WaitUntil([&] { return clock.sleeps_ >= 1; }));
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(lock);
  // The lock is released before the gate opens, so the attempt after the sleep can succeed.
  clock.Open();
  EXPECT_TRUE(WaitUntil([&] { return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES; }));
  // A single sleep shows that the successful second attempt ended the retries.
  EXPECT_EQ(clock.sleeps_, 1);
  tarvex::SetClock(nullptr);
}

// RetryDeletion runs on this thread against a file that stays locked throughout. The fake clock
// records 24 sleeps adding up to 120000 ms, and the file is left in place.
TEST(QueueViewer, RetryGivesUpAfterTwoMinutes) {
  MessageDirs dirs;
  std::string path = dirs.queue + "held.REQ";
  WriteAgedFile(path, "[SMS]\r\n", 3);
  HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  tarvex::FakeClock clock;
  tarvex::SetClock(&clock);
  tarvex::RetryDeletion(path);
  tarvex::SetClock(nullptr);
  EXPECT_EQ(clock.sleeps_, 24u);
  EXPECT_EQ(clock.slept_, 120000u);
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(lock);
}
}  // namespace
