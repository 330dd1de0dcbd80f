// The event log viewer (DIALOG_EVENT) over an in-memory Application log that
// hands out real EVENTLOGRECORD layouts (Wine's own event log cannot be
// read), and once over the real event-log calls of Wine.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "dialogs/DIALOG_EVENT.h"
#include "monitor/dialog_event.h"
#include "tests/support/controls.h"
#include "tests/support/memory_event_log.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/window_driver.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;
using Lines = std::vector<std::string>;
using Event = MemoryEventLog::Event;

// The warning shown once when the list box refuses a line.
constexpr const char* kTooMany = "Too many events.  Please use Windows Event Log viewer to view all events.";
constexpr const char* kClearQuestion =
    "This will clear all events from the application event log for this system, which includes events from "
    "applications other than TarvexSMS.\r\n\r\nContinue?";

// The local time text of a record time, through the C library rather than
// the program's own conversion.
std::string Local(DWORD t) {
  time_t tt = time_t(t);
  tm local = {};
  localtime_s(&local, &tt);
  char buf[64];
  // Each expected line starts with this prefix, then the level word and the text. The prefix is 22
  // characters long for any four-digit year.
  strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S - ", &local);
  return buf;
}

// The list lines, top first, which is newest first.
Lines Shown(HWND d) { return ListItems(d, IDC_EVENT_LIST); }
void Tick(HWND d) {
  // Runs a refresh at once without waiting for the dialog's own 5 s timer.
  SendMessageA(d, WM_TIMER, 1, 0);
}

// Opens the viewer, runs `act` on it, and returns what DialogBox returned.
INT_PTR RunViewer(const std::function<void(HWND)>& act, bool* opened = nullptr) {
  // -2 tells "the dialog never returned" apart from DialogBox's -1 failure and the 0/1 results of
  // Cancel and OK.
  INT_PTR result = -2;
  bool found = DriveModal([&] { result = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_EVENT", nullptr,
                                                          EventLogDialogProc, 0); },
                          "Event Log", act);
  // found tells whether a window with the caption "Event Log" appeared for act to run on.
  if (opened) *opened = found;
  return result;
}

TEST(EventLogViewer, ShowsTheGatewaysEventsNewestFirst) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  log.Add({EVENTLOG_INFORMATION_TYPE, "Other", {"not ours"}, 1736000000});
  // Source names match regardless of case, so "tarvexsms" and "TARVEXSMS" both count. Only the
  // first string of a record is shown.
  log.Add({EVENTLOG_WARNING_TYPE, "tarvexsms", {"Queue is growing", "second string"}, 1736067787});
  // Audit success shows as "Info".
  log.Add({EVENTLOG_AUDIT_SUCCESS, "TarvexSMS", {"audit passed"}, 1736067800});
  log.Add({EVENTLOG_ERROR_TYPE, "TARVEXSMS", {"Port 80 in use"}, 1736067900});
  // A record with no strings shows the level word and nothing after it; audit failure also shows
  // as "Info".
  log.Add({EVENTLOG_AUDIT_FAILURE, "TarvexSMS", {}, 1736067901});
  // A source that only starts with the gateway's name is not shown.
  log.Add({EVENTLOG_SUCCESS, "TarvexSMS2", {"similar name"}, 1736067902});
  Lines shown;
  bool opened = false;
  INT_PTR r = RunViewer([&](HWND d) {
    shown = Shown(d);
    PostClick(d, IDOK);
  }, &opened);
  ASSERT_TRUE(opened);
  // OK ends the dialog with 1.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(shown, (Lines{Local(1736067901) + "Info: ", Local(1736067900) + "Error: Port 80 in use",
                          Local(1736067800) + "Info: audit passed",
                          Local(1736067787) + "Warning: Queue is growing"}));
  EXPECT_TRUE(boxes.calls.empty());
  // Every open of the log was matched by a close.
  EXPECT_EQ(log.opens, log.closes);
}

TEST(EventLogViewer, ALogWithoutGatewayEventsShowsNothingAndSaysNothing) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  for (int i = 0; i < 5; ++i) log.Add({EVENTLOG_ERROR_TYPE, "Service Control Manager", {"x"}});
  Lines shown = {"?"};
  INT_PTR r = RunViewer([&](HWND d) {
    shown = Shown(d);
    PostClick(d, IDCANCEL);
  });
  // Cancel ends the dialog with 0.
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(boxes.calls.empty());
}

// Many records over several reads, and one bigger than the read buffer.
TEST(EventLogViewer, ReadsEveryBufferAndARecordBiggerThanTheBuffer) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  const std::string filler(900, 'f');
  // With i % 3 == 0 being ours, 100 of the 300 records belong to the gateway.
  for (int i = 0; i < 300; ++i) log.Add({EVENTLOG_INFORMATION_TYPE, i % 3 ? "Other" : "TarvexSMS", {filler}});
  // This record is larger than the first read buffer of 131072 bytes, so the reading has to grow
  // its buffer.
  log.Add({EVENTLOG_WARNING_TYPE, "TarvexSMS", {"big record"}, 1736067787, 200000});
  log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"after the big one"}, 1736067788});
  Lines shown;
  RunViewer([&](HWND d) { shown = Shown(d); });
  // The 100 filler records plus the two added last give 102 lines.
  ASSERT_EQ(shown.size(), 102u);
  EXPECT_EQ(shown[0], Local(1736067788) + "Error: after the big one");
  EXPECT_EQ(shown[1], Local(1736067787) + "Warning: big record");
  // the line is cut at 2,047 characters only when longer; these are not
  EXPECT_EQ(shown[2].size(), Local(0).size() + 6 + filler.size());
  ASSERT_FALSE(log.readSizes.empty());
  EXPECT_EQ(log.readSizes[0], 131072u);
  // The 300 records of about 900 bytes each do not fit into one 128 KiB read.
  EXPECT_GT(log.reads, 3);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST(EventLogViewer, LongTextIsCutAt2047Characters) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {std::string(3000, 'x')}});
  Lines shown;
  RunViewer([&](HWND d) { shown = Shown(d); });
  ASSERT_EQ(shown.size(), 1u);
  // The 2047 characters count the time prefix and the level word as well as the text.
  EXPECT_EQ(shown[0].size(), 2047u);
}

TEST(EventLogViewer, NewEventsAppearOnTopOnceWithinATimerTick) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"first"}, 1736067000});
  Lines atOpen, afterTick, afterQuietTick, afterOtherSource;
  RunViewer([&](HWND d) {
    atOpen = Shown(d);
    log.Add({EVENTLOG_WARNING_TYPE, "TarvexSMS", {"second"}, 1736067001});
    log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"third"}, 1736067002});
    // the dialog's own 5 s timer, in real time
    PumpFor(6000, [&] { return Shown(d).size() == 3; });
    afterTick = Shown(d);
    Tick(d);
    afterQuietTick = Shown(d);
    log.Add({EVENTLOG_ERROR_TYPE, "Other", {"theirs"}});
    Tick(d);
    afterOtherSource = Shown(d);
  });
  EXPECT_EQ(atOpen, (Lines{Local(1736067000) + "Info: first"}));
  EXPECT_EQ(afterTick, (Lines{Local(1736067002) + "Error: third", Local(1736067001) + "Warning: second",
                              Local(1736067000) + "Info: first"}));
  // A tick with nothing new adds nothing and repeats nothing.
  EXPECT_EQ(afterQuietTick, afterTick);
  // A new record from another source is read past without adding a line.
  EXPECT_EQ(afterOtherSource, afterTick);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST(EventLogViewer, ReopeningStartsAgainFromTheOldestRecord) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"one"}});
  log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"two"}});
  Lines first, second;
  RunViewer([&](HWND d) { first = Shown(d); });
  RunViewer([&](HWND d) { second = Shown(d); });
  EXPECT_EQ(first.size(), 2u);
  // A new viewer reads from the oldest record again instead of going on where the last one
  // stopped.
  EXPECT_EQ(second, first);
}

TEST(EventLogViewer, ClearConfirmedEmptiesTheListAndShowsOnlyLaterEvents) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"old"}});
  log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"older"}});
  Lines afterClear, later;
  RunViewer([&](HWND d) {
    // Click returns after the answered question and the clear, so the list is already empty here.
    Click(d, IDC_EVENT_CLEAR);
    afterClear = Shown(d);
    log.Add({EVENTLOG_WARNING_TYPE, "TarvexSMS", {"new"}, 1736067787});
    Tick(d);
    later = Shown(d);
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kClearQuestion);
  EXPECT_EQ(boxes.calls[0].type & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(log.clears, 1);
  EXPECT_TRUE(afterClear.empty());
  // After the clear, only records added later appear.
  EXPECT_EQ(later, (Lines{Local(1736067787) + "Warning: new"}));
}

TEST(EventLogViewer, AnsweringNoChangesNothing) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"stays"}});
  Lines before, after;
  RunViewer([&](HWND d) {
    before = Shown(d);
    Click(d, IDC_EVENT_CLEAR);
    after = Shown(d);
  });
  // No means the log is never cleared and the list keeps its line.
  EXPECT_EQ(log.clears, 0);
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_EQ(before.size(), 1u);
  EXPECT_EQ(after, before);
}

TEST(EventLogViewer, AClearTheSystemRefusesLeavesTheListAndSaysSo) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  log.clearFails = true;
  log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"stays"}});
  Lines after;
  RunViewer([&](HWND d) {
    Click(d, IDC_EVENT_CLEAR);
    after = Shown(d);
  });
  // The first box is the question; the second reports the failure.
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[1].text, "Unable to clear event log");
  EXPECT_EQ(boxes.calls[1].type & MB_ICONMASK, UINT(MB_ICONERROR));
  EXPECT_EQ(after.size(), 1u);
}

// Opening fails on every refresh, so each one reports it again.
TEST(EventLogViewer, ALogThatCannotBeOpenedIsReportedOnEveryRefresh) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  log.openFails = true;
  size_t atOpen = 0;
  RunViewer([&](HWND d) {
    atOpen = boxes.calls.size();
    Tick(d);
    Tick(d);
  });
  EXPECT_EQ(atOpen, 1u);
  // One box when the dialog opens and one for each of the two ticks.
  ASSERT_EQ(boxes.calls.size(), 3u);
  for (const MessageBoxCall& c : boxes.calls) {
    EXPECT_EQ(c.text, "Unable to open event log");
    EXPECT_EQ(c.caption, "Tarvex SMS/MMS Gateway v2012.11.30");
    EXPECT_EQ(c.type & MB_ICONMASK, UINT(MB_ICONERROR));
  }
}

// A box stays open while the timer goes on firing: no second refresh (and
// no second box) starts under it.
TEST(EventLogViewer, NoRefreshStartsUnderItsOwnMessageBox) {
  MemoryEventLog log;
  log.openFails = true;
  int boxes = 0;
  SetMessageBoxHook([&](const MessageBoxCall& c) {
    ++boxes;
    // what a real box's loop does: dispatch the owner's timer messages
    if (boxes == 1)
      for (int i = 0; i < 3; ++i) SendMessageA(c.owner, WM_TIMER, 1, 0);
    return IDOK;
  });
  int afterOpen = 0;
  RunViewer([&](HWND d) { afterOpen = boxes; });
  // Clears the hook so later tests get their boxes recorded as usual.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(afterOpen, 1);
}

// A list box that takes only `room` more lines.
LRESULT CALLBACK Refusing(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR room) {
  // room points to a counter of lines still accepted. Once it reaches zero, the insert is refused
  // with LB_ERRSPACE and never reaches the list box; all other messages pass through.
  if (msg == LB_INSERTSTRING) {
    int* left = reinterpret_cast<int*>(room);
    if (*left <= 0) return LB_ERRSPACE;
    --*left;
  }
  return DefSubclassProc(w, msg, wp, lp);
}

TEST(EventLogViewer, AFullListIsReportedOnceAndTheRestComesLater) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  for (int i = 0; i < 4; ++i) log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"e" + std::to_string(i)}});
  Lines full, later;
  size_t boxesWhenFull = 0;
  int room = 0;
  RunViewer([&](HWND d) {
    ASSERT_EQ(Shown(d).size(), 4u);
    for (int i = 4; i < 300; ++i)
      log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"e" + std::to_string(i) + std::string(900, '.')}});
    // Only two more inserts succeed, e4 and e5; e6 is refused.
    room = 2;
    HWND list = GetDlgItem(d, IDC_EVENT_LIST);
    SetWindowSubclass(list, Refusing, 1, reinterpret_cast<DWORD_PTR>(&room));
    Tick(d);
    full = Shown(d);
    boxesWhenFull = boxes.calls.size();
    RemoveWindowSubclass(list, Refusing, 1);
    Tick(d);
    later = Shown(d);
  });
  ASSERT_EQ(boxesWhenFull, 1u);
  EXPECT_EQ(boxes.calls[0].text, kTooMany);
  EXPECT_EQ(boxes.calls[0].caption, "Warning");
  EXPECT_EQ(boxes.calls[0].type & MB_TYPEMASK, UINT(MB_OK));
  // 4 + 2 lines, with e5 on top as the newest.
  ASSERT_EQ(full.size(), 6u);
  EXPECT_EQ(full[0].substr(full[0].find("Info: ")), "Info: e5" + std::string(900, '.'));
  // the refused line and all after it come with the next refresh, none twice
  ASSERT_EQ(later.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    // The newest is on top, so record i is at index 299 - i. e0 to e3 have no dot, and find's npos
    // keeps the whole text.
    const std::string& line = later[299 - i];
    std::string text = line.substr(line.find("Info: ") + 6);
    EXPECT_EQ(text.substr(0, text.find('.')), "e" + std::to_string(i)) << i;
  }
  // The warning came only once.
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST(EventLogViewer, FollowsALogThatOverwroteOrRestartedItsRecords) {
  MemoryEventLog log;
  MessageBoxRecorder boxes;
  log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"a"}});
  Lines afterWrap, afterRestart;
  RunViewer([&](HWND d) {
    // the log overwrote records the viewer had not reached yet
    for (int i = 0; i < 5; ++i) log.Add({EVENTLOG_INFORMATION_TYPE, "Other", {"x"}});
    log.Add({EVENTLOG_INFORMATION_TYPE, "TarvexSMS", {"b"}});
    // Dropping the four oldest removes "a" and three of the "Other" records. The viewer's last
    // read place (after "a") is gone, and it must still find "b".
    log.DropOldest(4);
    Tick(d);
    afterWrap = Shown(d);
    // another program cleared the log: numbering starts again
    log.ClearFromOutside();
    log.Add({EVENTLOG_ERROR_TYPE, "TarvexSMS", {"c"}});
    Tick(d);
    // A clear from another program restarts the record numbers. The viewer keeps its lines and
    // still picks up "c".
    afterRestart = Shown(d);
  });
  ASSERT_EQ(afterWrap.size(), 2u);
  EXPECT_NE(afterWrap[0].find("Info: b"), std::string::npos);
  ASSERT_EQ(afterRestart.size(), 3u);
  EXPECT_NE(afterRestart[0].find("Error: c"), std::string::npos);
  EXPECT_TRUE(boxes.calls.empty());
}

// Wine's own event log: what the operator sees with the real calls.
TEST(EventLogViewer, RealEventLogOfWine) {
  MessageBoxRecorder boxes;
  Lines shown = {"?"};
  bool opened = false;
  RunViewer([&](HWND d) {
    shown = Shown(d);
    Tick(d);
  }, &opened);
  ASSERT_TRUE(opened);
  // Wine opens the log but has no records to read: an empty list, or the
  // open failure on each refresh; never a line from nowhere
  EXPECT_TRUE(shown.empty());
  // Any box seen can only be the open failure.
  for (const MessageBoxCall& c : boxes.calls) EXPECT_EQ(c.text, "Unable to open event log");
  // Prints what Wine actually gave, for reading in the test output.
  std::printf("real event log under Wine: %zu lines, %zu boxes%s\n", shown.size(), boxes.calls.size(),
              boxes.calls.empty() ? "" : (" (" + boxes.calls[0].text + ")").c_str());
}
}  // namespace
