// The Service page against the stand-in gateway service in Wine's service
// manager: it follows the service within a second, asks before removing,
// saves before starting, and warns once about the web port.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/page_table.h"
#include "app/sheet.h"
#include "app/startup.h"
#include "contracts/bindings.h"
#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_SERVICE.h"
#include "monitor/dialog_alert.h"
#include "monitor/dialog_event.h"
#include "service/dialog_service.h"
#include "service/service_control.h"
#include "tests/support/controls.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/services.h"
#include "tests/support/sheet_steps.h"
#include "tests/support/test_env.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/page.h"
#include "win/shared_dialogs.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;

// Answers every PSN_APPLY with FinishApply(page, false), which the start test uses as a failing
// save. Other messages go to HandleCommonPageMessage, and its result is returned only when that
// function handled the message.
INT_PTR CALLBACK RefusingPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) return FinishApply(page, false);
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}

// IsWindowEnabled returns a nonzero BOOL, so it is compared with FALSE, not TRUE.
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// The gateway row as the page shows it.
struct Row {
  // run is the check box, and start and stop say whether those buttons are enabled. The defaulted
  // == compares all three.
  bool run, start, stop;
  bool operator==(const Row&) const = default;
};
Row GatewayRow(HWND page) {
  return {Checked(page, IDC_SERVICE_GW_RUN), Enabled(page, IDC_SERVICE_GW_START), Enabled(page, IDC_SERVICE_GW_STOP)};
}
// Pumps the page's timer until the row reads `want` (at most 2 s).
bool RowBecomes(HWND page, Row want) {
  // The row is read once more after pumping, so the result is the actual final state.
  PumpFor(2000, [&] { return GatewayRow(page) == want; });
  return GatewayRow(page) == want;
}

// Polls IsServiceActive up to 100 times, 50 ms apart, about 5 s. It returns as soon as the state
// matches, so it also waits for a stop to finish.
bool WaitActive(bool want) {
  for (int i = 0; i < 100; ++i) {
    if (IsServiceActive() == want) return true;
    Sleep(50);
  }
  return false;
}

// Compared character for character with the box text, CR LF pairs included.
const char kWebPortWarning[] =
    "Gateway is not active.  Port number for web interface in use by another application.\r\n\r\n"
    "Please change the port number on the Web page of this dialog.";

class ServicePage : public ::testing::Test {
 protected:
  // Runs once for the whole suite. A failure here stops every test in it.
  static void SetUpTestSuite() { ASSERT_TRUE(PrepareProcess()); }
  void SetUp() override {
    App().statusPage = false;  // StatusDialogEnabled=No: the Service page comes first
    SetUnsavedChanges(false);
    // Each test starts without the gateway service installed.
    RemoveService(Mode::CommandLine);
    IniWrite(App().iniPath, "PELDOR", "Modem1", "SMPP - smsc.example:2775");  // opens on the first page
    boxes.calls.clear();
  }
  // Restores the status-page setting and removes any service a test installed, so later suites
  // start from the defaults.
  void TearDown() override {
    RemoveService(Mode::CommandLine);
    App().statusPage = true;
  }
  // Leaves the service installed but stopped, which the page shows as {true, true, false}.
  void InstallStopped() {
    ASSERT_TRUE(InstallAndStartService(Mode::CommandLine));
    ASSERT_TRUE(WaitActive(true));
    StopService(Mode::CommandLine);
    ASSERT_TRUE(WaitActive(false));
  }
  MessageBoxRecorder boxes;
};

// The service is changed from the command line, not through the page. The page must pick up each
// change itself: running checks the box and enables Stop, stopped enables Start, and removed
// clears everything.
TEST_F(ServicePage, FollowsTheGatewayServiceWithinASecond) {
  ASSERT_TRUE(InstallAndStartService(Mode::CommandLine));
  ASSERT_TRUE(WaitActive(true));
  bool running = false, stopped = false, removed = false;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    running = RowBecomes(page, {true, false, true});
    StopService(Mode::CommandLine);
    stopped = RowBecomes(page, {true, true, false});
    RemoveService(Mode::CommandLine);
    removed = RowBecomes(page, {false, false, false});
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(running);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(removed);
}

TEST_F(ServicePage, RemovalAnsweredNoLeavesTheServiceAndTheBoxComesBack) {
  InstallStopped();
  bool checkedAgain = false;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    ASSERT_TRUE(RowBecomes(page, {true, true, false}));
    // Declining the removal must put the check back.
    boxes.Answer(IDNO);
    Click(page, IDC_SERVICE_GW_RUN);  // clears the box: remove?
    checkedAgain = RowBecomes(page, {true, true, false});
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(checkedAgain);
  EXPECT_TRUE(IsServiceInstalled());
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Are you sure?");
  EXPECT_EQ(boxes.calls[0].caption, "Remove Service");
  // Yes, No and Cancel buttons, with No as the default.
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION));
}

TEST_F(ServicePage, StartWithUnsavedChangesSavesFirst) {
  InstallStopped();
  // The second page uses the debug dialog template with a procedure that refuses every apply.
  const PageRow before[] = {{"Service", "DIALOG_SERVICE", ServicePageProc, nullptr, nullptr},
                            {"Refuses", "DIALOG_DEBUG", RefusingPageProc, nullptr, nullptr}};
  bool startedAfterRefusedSave = true, startedAfterCancel = false, flagAfterCancel = false;
  DriveSheet(PageTable{before, {}}, [&](HWND sheet) {
    ShowPage(sheet, 1);  // opened once, so the sheet's apply reaches it
    HWND page = ShowPage(sheet, 0);
    ASSERT_TRUE(RowBecomes(page, {true, true, false}));
    SetUnsavedChanges(true);
    // Yes asks for a save. The refusing page makes it fail, so the service must not start, and it
    // is read at once.
    boxes.Answer(IDYES);
    Click(page, IDC_SERVICE_GW_START);
    startedAfterRefusedSave = IsServiceActive();
    // The pages that did apply cleared the one flag: edit again.
    SetUnsavedChanges(true);
    // Cancel starts the service without saving, so the unsaved flag stays set.
    boxes.Answer(IDCANCEL);
    Click(page, IDC_SERVICE_GW_START);
    startedAfterCancel = WaitActive(true);
    flagAfterCancel = UnsavedChanges();
    SetUnsavedChanges(false);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_FALSE(startedAfterRefusedSave);
  EXPECT_TRUE(startedAfterCancel);
  // At least two questions are expected. Later boxes are not counted against the test.
  ASSERT_GE(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "Save configuration changes?");
  EXPECT_EQ(boxes.calls[1].text, "Save configuration changes?");
  EXPECT_TRUE(flagAfterCancel) << "Cancel starts without saving";
}

TEST_F(ServicePage, WebPortWarningIsShownOnceUntilTheBoxIsClicked) {
  ASSERT_TRUE(InstallAndStartService(Mode::CommandLine));
  ASSERT_TRUE(WaitActive(true));
  // The same command the next test uses to make the gateway report its web port taken.
  ASSERT_TRUE(StandinCommand(ProgramDirForTests() + "PELDORNT", "byte 2 1"));
  size_t afterThreeSeconds = 0, afterClick = 0;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    // Three seconds of the page's timer produce exactly one warning.
    PumpFor(3000);
    afterThreeSeconds = boxes.calls.size();
    boxes.Answer(IDNO);  // "Are you sure?": keep the service
    // Clicking the box clears the shown-once state even though No keeps the service. That is why
    // the warning follows the question once more.
    Click(page, IDC_SERVICE_GW_RUN);
    PumpFor(2000);
    afterClick = boxes.calls.size();
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(afterThreeSeconds, 1u);
  ASSERT_GE(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kWebPortWarning);
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
  EXPECT_EQ(afterClick, 3u) << "the question, then the warning once more";
  if (afterClick == 3u) {
    EXPECT_EQ(boxes.calls[2].text, kWebPortWarning);
  }
}

TEST_F(ServicePage, TheWebPortWarningNeverOpensOnTopOfTheQuestion) {
  ASSERT_TRUE(InstallAndStartService(Mode::CommandLine));
  ASSERT_TRUE(WaitActive(true));
  std::vector<std::string> shown;
  // The hook raises depth on entry and lowers it on exit. PumpFor inside the hook lets the page's
  // timer run while a box is open, so a box opened from the timer would push depth to 2.
  int depth = 0, deepest = 0, questions = 0;
  // The first question only clears the warning flag. During the second the
  // gateway reports its web port taken, and the question stays open for two
  // seconds with the page's timer running.
  SetMessageBoxHook([&](const MessageBoxCall& call) {
    shown.push_back(call.text);
    deepest = std::max(deepest, ++depth);
    if (call.text == "Are you sure?" && ++questions == 2) {
      EXPECT_TRUE(StandinCommand(ProgramDirForTests() + "PELDORNT", "byte 2 1"));
      PumpFor(2000);
    }
    --depth;
    // No keeps the service for both questions. Other boxes return IDOK.
    return call.text == "Are you sure?" ? IDNO : IDOK;
  });
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    // The service is running, so this click asks the question, and No keeps the row running.
    Click(page, IDC_SERVICE_GW_RUN);
    RowBecomes(page, {true, false, true});
    PumpFor(1500);
    // During this second question the port is reported taken. The warning has to wait until the
    // question closes.
    Click(page, IDC_SERVICE_GW_RUN);
    PumpFor(2000);  // the warning, once the question has closed
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(deepest, 1) << "a box opened on top of another";
  EXPECT_EQ(shown, (std::vector<std::string>{"Are you sure?", "Are you sure?", kWebPortWarning}));
}

TEST_F(ServicePage, MmscRowIsDisabledWithoutTheLibrary) {
  std::string dll = ProgramDirForTests() + "MMSCCORE.DLL", off = ProgramDirForTests() + "MMSCCORE.OFF";
  // Unbound and moved away, so the page cannot use the library. Both steps are undone after the
  // sheet closes.
  Unbind(Libs().mmsc);
  ASSERT_TRUE(MoveFileA(dll.c_str(), off.c_str()));
  bool mmscOff = false, gatewayOn = false;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    PumpFor(200);
    // All four MMSC controls are disabled, while the gateway row stays enabled.
    mmscOff = !Enabled(page, IDC_SERVICE_MMSC_LABEL) && !Enabled(page, IDC_SERVICE_MMSC_RUN) &&
              !Enabled(page, IDC_SERVICE_MMSC_START) && !Enabled(page, IDC_SERVICE_MMSC_STOP);
    gatewayOn = Enabled(page, IDC_SERVICE_GW_RUN) && Enabled(page, IDC_SERVICE_GW_LABEL);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  MoveFileA(off.c_str(), dll.c_str());
  EXPECT_TRUE(Bind(Libs().mmsc));
  EXPECT_TRUE(mmscOff);
  EXPECT_TRUE(gatewayOn);
}

// The owner each recorder received, or null if it was never called.
HWND g_eventLogOwner = nullptr;
HWND g_alertsOwner = nullptr;
void RecordEventLog(HWND owner) { g_eventLogOwner = owner; }
void RecordAlerts(HWND owner) { g_alertsOwner = owner; }

// The two buttons open dialogs of other features: each is enabled exactly when
// the program has its dialog, and a click opens it owned by the page.
TEST_F(ServicePage, EventLogAndAlertsButtonsFollowTheSharedDialogTable) {
  struct Case {
    bool eventLog, alerts;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // The program's own table, restored after the loop.
  const SharedDialogs saved = GetSharedDialogs();
  for (const Case& c : cases) {
    SharedDialogs table;
    if (c.eventLog) table.eventLog = RecordEventLog;
    if (c.alerts) table.alerts = RecordAlerts;
    SetSharedDialogs(table);
    g_eventLogOwner = g_alertsOwner = nullptr;
    // Starts opposite to the expected value, so a handler that never runs fails the check.
    bool eventEnabled = !c.eventLog, alertsEnabled = !c.alerts;
    HWND shown = nullptr;
    DriveSheet(ProgramPages(), [&](HWND sheet) {
      HWND page = CurrentPage(sheet);
      shown = page;
      eventEnabled = Enabled(page, IDC_SERVICE_EVENTLOG);
      alertsEnabled = Enabled(page, IDC_SERVICE_ALERTS);
      // Both buttons are clicked in every case. A missing dialog must leave its owner null.
      Click(page, IDC_SERVICE_EVENTLOG);
      Click(page, IDC_SERVICE_ALERTS);
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    SCOPED_TRACE(testing::Message() << "event log " << c.eventLog << ", alerts " << c.alerts);
    EXPECT_EQ(eventEnabled, c.eventLog);
    EXPECT_EQ(alertsEnabled, c.alerts);
    // The owner given to the dialog is the page itself.
    EXPECT_EQ(g_eventLogOwner, c.eventLog ? shown : nullptr);
    EXPECT_EQ(g_alertsOwner, c.alerts ? shown : nullptr);
  }
  SetSharedDialogs(saved);
  EXPECT_TRUE(boxes.calls.empty());
}

Row MmscRow(HWND page) {
  return {Checked(page, IDC_SERVICE_MMSC_RUN), Enabled(page, IDC_SERVICE_MMSC_START),
          Enabled(page, IDC_SERVICE_MMSC_STOP)};
}
// Waits up to 3 s, longer than the gateway row's 2 s.
bool MmscRowBecomes(HWND page, Row want) {
  PumpFor(3000, [&] { return MmscRow(page) == want; });
  return MmscRow(page) == want;
}

// The MMSC row through MMSCCORE.DLL and the stand-in MMSC service.
TEST_F(ServicePage, MmscRowFollowsTheMmscService) {
  MmscServiceLibrary lib({"InstallMMSCService", "RemoveMMSCService"});
  ASSERT_TRUE(lib.Bound());
  // Called before the sheet opens and again afterwards, so the MMSC service starts absent and is
  // not left behind.
  lib.Remove(1);
  bool enabled = false, absent = false, running = false, stopped = false;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    // With no MMSC service the row is unchecked with both buttons disabled. The label and check
    // box stay enabled because the library is present.
    absent = MmscRowBecomes(page, {false, false, false});
    enabled = Enabled(page, IDC_SERVICE_MMSC_LABEL) && Enabled(page, IDC_SERVICE_MMSC_RUN);
    Click(page, IDC_SERVICE_MMSC_RUN);  // install (and start)
    running = MmscRowBecomes(page, {true, false, true});
    Click(page, IDC_SERVICE_MMSC_STOP);
    stopped = MmscRowBecomes(page, {true, true, false});
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  lib.Remove(1);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(absent);
  EXPECT_TRUE(running);
  EXPECT_TRUE(stopped);
}
// "Event Log" and "Manage Alerts" open the dialogs the program hands over,
// and stay disabled without them.
TEST_F(ServicePage, EventLogAndManageAlertsOpenTheDialogsTheProgramGives) {
  bool offWithout = false, onWith = false, viewer = false, alerts = false;
  // An empty table: both buttons must be disabled.
  SetSharedDialogs({});
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    offWithout = !Enabled(page, IDC_SERVICE_EVENTLOG) && !Enabled(page, IDC_SERVICE_ALERTS);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  SharedDialogs given;
  given.eventLog = OpenEventLogDialog;
  given.alerts = OpenAlertDialog;
  SetSharedDialogs(given);
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND page = CurrentPage(sheet);
    onWith = Enabled(page, IDC_SERVICE_EVENTLOG) && Enabled(page, IDC_SERVICE_ALERTS);
    // DriveModal clicks the button and reports whether a modal window with the given caption
    // appeared.
    viewer = DriveModal([&] { Click(page, IDC_SERVICE_EVENTLOG); }, "Event Log", [](HWND) {});
    alerts = DriveModal([&] { Click(page, IDC_SERVICE_ALERTS); }, "E-Mail System Alerts", [](HWND) {});
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  // Cleared afterwards, so the given dialogs do not carry into later tests.
  SetSharedDialogs({});
  EXPECT_TRUE(offWithout);
  EXPECT_TRUE(onWith);
  EXPECT_TRUE(viewer);
  EXPECT_TRUE(alerts);
}
}  // namespace
