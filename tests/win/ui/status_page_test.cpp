// The Status page against the stand-in gateway and MMSC services: service
// rows and state texts with the port bytes of their blocks, the connection
// summary from error files, the queue alert, the daily counters, the SMPP
// clients line, the red texts, no flicker, and View Log Files.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/page_table.h"
#include "app/sheet.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_SERVICE.h"
#include "dialogs/DIALOG_STATUS.h"
#include "monitor/counter_file.h"
#include "monitor/dialog_status.h"
#include "service/service_control.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/running_gateway.h"
#include "tests/support/services.h"
#include "tests/support/sheet_steps.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/msgbox.h"
#include "win/page.h"
#include "win/shared_dialogs.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces any existing file, so rewriting a file resets its whole contents.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(h);
}

// What the page's WM_CTLCOLORSTATIC makes of a control: red on button face?
bool ShownRed(HWND page, int id) {
  // Sends WM_CTLCOLORSTATIC directly with a memory DC preset to black text and an unusual
  // background, so the colors read back afterwards are exactly what the page's handler set.
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(1, 2, 3));
  SendMessageA(page, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)GetDlgItem(page, id));
  // Counts as red only when both the text is pure red and the background is the button face color.
  bool red = GetTextColor(dc) == RGB(255, 0, 0) && GetBkColor(dc) == GetSysColor(COLOR_BTNFACE);
  DeleteDC(dc);
  return red;
}

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// Packs each count as four little-endian bytes; for example 1 becomes 01 00 00 00, so 366 counts
// make 1464 bytes.
std::string CounterBytes(const std::vector<uint32_t>& counts) {
  std::string b;
  for (uint32_t v : counts)
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
  return b;
}

class StatusPage : public ::testing::Test {
 protected:
  // Runs once per suite, before the first test.
  static void SetUpTestSuite() { PrepareOnce(); }
  // Each test starts with the Status page enabled, an empty cached queue, an INI holding only an
  // empty [PELDOR] section, and the TarvexSMS service not registered.
  void SetUp() override {
    App().statusPage = true;
    App().cachedQueueSize = 0;
    WriteIni("[PELDOR]\r\n");
    RemoveRegistration("TarvexSMS");
  }
  void TearDown() override {
    // The page is destroyed before the registration is removed, so it cannot act on a service that
    // is being removed.
    sheet_.reset();
    RemoveRegistration("TarvexSMS");
  }
  void Open() {
    // A sheet holding only the Status page, so Page(0) is that page.
    sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
        {"DIALOG_STATUS", StatusPageProc}});
    page_ = sheet_->Page(0);
    ASSERT_NE(page_, nullptr);
  }
  // Sends the page's timer message directly, running one update synchronously instead of waiting
  // for the timer.
  void Refresh() { SendMessageA(page_, WM_TIMER, 1, 0); }
  std::string Text(int id) { return GetText(page_, id); }
  // Pumps the page's own timer until the control reads `want` (at most 1.2 s:
  // the page follows the services within a second).
  bool Becomes(int id, const std::string& want) {
    // PumpFor returns early once the text matches, so a quick change does not wait the full 1.2 s.
    PumpFor(1200, [&] { return Text(id) == want; });
    return Text(id) == want;
  }
  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
  MessageBoxRecorder boxes;
};

TEST_F(StatusPage, GatewayRowAndStateFollowTheStandinAndItsPortBytes) {
  Open();
  // Before the gateway runs, the state text, the connection label and the summary are red, the run
  // box is cleared, and Start and Stop are both disabled.
  EXPECT_TRUE(Becomes(IDC_STATUS_GW_STATE, "Service is NOT Installed"));
  EXPECT_TRUE(ShownRed(page_, IDC_STATUS_GW_STATE));
  EXPECT_EQ(Text(IDC_STATUS_CONN_SUMMARY), "Service is NOT active");
  EXPECT_TRUE(ShownRed(page_, IDC_STATUS_CONN_LABEL));
  EXPECT_TRUE(ShownRed(page_, IDC_STATUS_CONN_SUMMARY));
  EXPECT_FALSE(Checked(page_, IDC_STATUS_GW_RUN));
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_GW_START));
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_GW_STOP));

  // RunningGateway installs and starts the TarvexSMS service for the rest of this test.
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  EXPECT_TRUE(Becomes(IDC_STATUS_GW_STATE, "Service is Active"));
  EXPECT_FALSE(ShownRed(page_, IDC_STATUS_GW_STATE));
  EXPECT_TRUE(Checked(page_, IDC_STATUS_GW_RUN));
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_GW_START));
  EXPECT_TRUE(Enabled(page_, IDC_STATUS_GW_STOP));
  EXPECT_EQ(Text(IDC_STATUS_CONN_SUMMARY), "All Connections OK");
  EXPECT_FALSE(ShownRed(page_, IDC_STATUS_CONN_SUMMARY));
  EXPECT_FALSE(ShownRed(page_, IDC_STATUS_CONN_LABEL));

  // The PELDORNT program started by the service; StandinCommand sends it commands that set single
  // bytes of its block.
  const std::string standin = ProgramDirForTests() + "PELDORNT";
  struct {
    const char* bytes;
    const char* state;
  } steps[] = {
      {"byte 4 1", "ERROR:  SMPP Server Port already in use"},
      {"byte 2 1", "ERROR:  Web Port already in use"},  // the web port is named first
      {"byte 4 0", "ERROR:  Web Port already in use"},
      {"byte 2 0", "Service is Active"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.bytes);
    ASSERT_TRUE(StandinCommand(standin, s.bytes));
    EXPECT_TRUE(Becomes(IDC_STATUS_GW_STATE, s.state));
    // The state text is red for every state except Active.
    EXPECT_EQ(ShownRed(page_, IDC_STATUS_GW_STATE), std::string(s.state) != "Service is Active");
  }
  // The Status page shows the web port in its text; the warning box is the Service page's.
  EXPECT_TRUE(boxes.calls.empty());

  // Stops the service through the service manager and waits until it reports stopped.
  ASSERT_TRUE(Control("TarvexSMS", SERVICE_CONTROL_STOP));
  ASSERT_TRUE(WaitForState("TarvexSMS", SERVICE_STOPPED));
  EXPECT_TRUE(Becomes(IDC_STATUS_GW_STATE, "Service is NOT Active"));
  EXPECT_TRUE(ShownRed(page_, IDC_STATUS_GW_STATE));
  EXPECT_TRUE(Enabled(page_, IDC_STATUS_GW_START));
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_GW_STOP));
  // A stopped service gives the same summary as a missing one.
  EXPECT_EQ(Text(IDC_STATUS_CONN_SUMMARY), "Service is NOT active");
}

TEST_F(StatusPage, CheckBoxStaysAsClickedWhileItsQuestionIsOpen) {
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  Open();
  ASSERT_TRUE(Becomes(IDC_STATUS_GW_STATE, "Service is Active"));
  ASSERT_TRUE(Checked(page_, IDC_STATUS_GW_RUN));
  std::vector<MessageBoxCall> asked;
  bool checkedDuringQuestion = true;
  // Replaces the fixture's recorder for this test; it is removed at the end.
  SetMessageBoxHook([&](const MessageBoxCall& call) {
    asked.push_back(call);
    if (asked.size() == 1) {
      PumpFor(1500);  // the page's timer runs under the box
      // The timer ticks must not have rechecked the box while the question was still open.
      checkedDuringQuestion = Checked(page_, IDC_STATUS_GW_RUN);
    }
    return IDNO;
  });
  Click(page_, IDC_STATUS_GW_RUN);  // clears the box: remove?
  EXPECT_FALSE(checkedDuringQuestion);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Are you sure?");
  EXPECT_EQ(asked[0].caption, "Remove Service");
  // MB_DEFBUTTON2 makes No the default button of the removal question.
  EXPECT_EQ(asked[0].type, UINT(MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION));
  // No leaves the service installed, and the next update ticks the box again to follow it.
  EXPECT_TRUE(IsServiceInstalled());
  EXPECT_TRUE(Checked(page_, IDC_STATUS_GW_RUN)) << "No: the box follows the service again";
}

TEST_F(StatusPage, MmscRowAndStateFollowTheStandinAndItsPortBytes) {
  // Binds the two named exports of the MMSC service library; Install and Remove are called with 1.
  MmscServiceLibrary lib({"InstallMMSCService", "RemoveMMSCService"});
  ASSERT_TRUE(lib.Bound());
  // Removes any MMSC service left from an earlier run, so the page first shows NOT Installed.
  lib.Remove(1);
  Open();
  EXPECT_TRUE(Becomes(IDC_STATUS_MMSC_STATE, "Service is NOT Installed"));
  EXPECT_TRUE(ShownRed(page_, IDC_STATUS_MMSC_STATE));
  ASSERT_TRUE(lib.Install(1));
  EXPECT_TRUE(Becomes(IDC_STATUS_MMSC_STATE, "Service is Active"));
  EXPECT_FALSE(ShownRed(page_, IDC_STATUS_MMSC_STATE));
  EXPECT_TRUE(Checked(page_, IDC_STATUS_MMSC_RUN));
  EXPECT_TRUE(Enabled(page_, IDC_STATUS_MMSC_STOP));
  // The MMSCSVC program, driven the same way as PELDORNT: byte 6 is the SMTP port and byte 2 the
  // HTTP port.
  const std::string standin = ProgramDirForTests() + "MMSCSVC";
  struct {
    const char* bytes;
    const char* state;
  } steps[] = {
      {"byte 6 1", "ERROR:  SMTP Port already in use"},
      {"byte 2 1", "ERROR:  HTTP Port already in use"},
      {"byte 2 0\r\nbyte 6 0", "Service is Active"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.bytes);
    ASSERT_TRUE(StandinCommand(standin, s.bytes));
    EXPECT_TRUE(Becomes(IDC_STATUS_MMSC_STATE, s.state));
    EXPECT_EQ(ShownRed(page_, IDC_STATUS_MMSC_STATE), std::string(s.state) != "Service is Active");
  }
  lib.Remove(1);
  EXPECT_TRUE(Becomes(IDC_STATUS_MMSC_STATE, "Service is NOT Installed"));
}

TEST_F(StatusPage, ConnectionSummaryAndDetailFromTheErrorFiles) {
  // Keys 1 to 4 are empty: key 5 is still read, and so is 8 after the empty 7.
  // A connection without an error file and a route directory whose name
  // begins with a dot add nothing.
  WriteIni(
      "[PELDOR]\r\nModem5=SMPP - a:1\r\nModem6=COM1:\r\nModem8=SMPP - eight:8\r\nModem9=SMPP - ok:9\r\n"
      "[SMPP - a:1]\r\nRouteName=Main\r\n[Modem - COM1:]\r\n[SMPP - eight:8]\r\n");
  std::string dir = PrivateDataDir();
  std::string vaspOut = VaspConfigDir() + "VASPOUT\\";
  CreateDirectoryA(vaspOut.c_str(), nullptr);
  CreateDirectoryA((vaspOut + "opA").c_str(), nullptr);
  CreateDirectoryA((vaspOut + ".old").c_str(), nullptr);
  const std::map<std::string, std::string> errors = {
      {"SMPP - a-1.ERR", "Bind failed"},
      {"COM1-.ERR", "No answer"},
      {"SMPP - eight-8.ERR", "Refused"},
      {"MMSCROUTE--opA.ERR", "Timeout"},
      {"MMSCROUTE--.old.ERR", "Old"},
  };
  for (const auto& [name, text] : errors) WriteFileBytes(dir + name, text);
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  Open();
  Refresh();
  EXPECT_EQ(Text(IDC_STATUS_CONN_SUMMARY), "ERROR");
  // A connection whose section has RouteName is shown as "Main (SMPP - a:1)"; the others show the
  // connection alone, and the route line is prefixed "MMSC Route". Modem9 and the .old directory
  // add no line.
  EXPECT_EQ(Text(IDC_STATUS_CONN_DETAIL),
            "Main (SMPP - a:1) : Bind failed\r\nCOM1: : No answer\r\nSMPP - eight:8 : Refused\r\n"
            "MMSC Route opA : Timeout\r\n");
  for (int id : {IDC_STATUS_CONN_LABEL, IDC_STATUS_CONN_SUMMARY, IDC_STATUS_CONN_DETAIL})
    EXPECT_TRUE(ShownRed(page_, id)) << id;

  // Long error texts: the detail stops at 1023 characters.
  for (const char* name : {"SMPP - a-1.ERR", "COM1-.ERR", "SMPP - eight-8.ERR", "MMSCROUTE--opA.ERR"})
    WriteFileBytes(dir + name, std::string(250, 'e'));
  Refresh();
  EXPECT_EQ(Text(IDC_STATUS_CONN_DETAIL).size(), 1023u);

  // Once no error file is left, the next update clears the detail and the summary turns back to
  // OK.
  for (const auto& [name, text] : errors) DeleteFileA((dir + name).c_str());
  Refresh();
  EXPECT_EQ(Text(IDC_STATUS_CONN_SUMMARY), "All Connections OK");
  EXPECT_EQ(Text(IDC_STATUS_CONN_DETAIL), "");
  EXPECT_FALSE(ShownRed(page_, IDC_STATUS_CONN_SUMMARY));
  EXPECT_FALSE(ShownRed(page_, IDC_STATUS_CONN_LABEL));
  RemoveDirectoryA((vaspOut + "opA").c_str());
  RemoveDirectoryA((vaspOut + ".old").c_str());
}

TEST_F(StatusPage, QueueValueTurnsRedAboveTheAlertSize) {
  Open();
  struct {
    const char* alertSize;
    long queued;
    const char* text;
    bool red;
  } cases[] = {
      {"0", 100000, "100000", false}, {"10", 10, "10", false}, {"10", 11, "11", true},
      {"", 0, "Empty", false},        {"10", 0, "Empty", false}, {"10", 12, "12", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.alertSize) + " / " + std::to_string(c.queued));
    WriteIni(std::string("[PELDOR]\r\nAlertEMailQueueSize=") + c.alertSize + "\r\n");
    // The page shows the program's cached queue size; the INI supplies only the alert threshold.
    App().cachedQueueSize = c.queued;
    Refresh();
    EXPECT_EQ(Text(IDC_STATUS_QUEUE_VALUE), c.text);
    EXPECT_EQ(ShownRed(page_, IDC_STATUS_QUEUE_VALUE), c.red);
    EXPECT_EQ(ShownRed(page_, IDC_STATUS_QUEUE_LABEL), c.red);
  }
}

TEST_F(StatusPage, CounterRowsFromTheCounterFiles) {
  using namespace tarvex::monitor;
  SYSTEMTIME t;
  GetLocalTime(&t);
  const int year = t.wYear;
  // A day number of 0 would be invalid; the SMSFAILED vector below uses today's number as a
  // 1-based index.
  const int today = CounterDayNumber({year, t.wMonth, t.wDay});
  ASSERT_NE(today, 0);
  std::string stats = StatsDir();
  CreateDirectoryA(stats.c_str(), nullptr);
  // The counter file for a name and year inside the stats directory.
  auto file = [&](const char* name, int y) { return stats + CounterFileName(name, y); };
  // Every day 1, in this year and the last: 1, 7, 30 whatever the date.
  for (const char* name : {"SMSSENT", "MMSIN-VASP", "MMSIN-MODEM"})
    for (int y : {year, year - 1}) WriteFileBytes(file(name, y), CounterBytes(std::vector<uint32_t>(366, 1)));
  // Every day 3 but none today: today shows empty.
  std::vector<uint32_t> threes(366, 3);
  WriteFileBytes(file("SMSFAILED", year - 1), CounterBytes(threes));
  // Clears only today in this year's file, so today reads empty, the 7-day column gives 6 × 3 = 18
  // and the 30-day column 29 × 3 = 87.
  threes[today - 1] = 0;
  WriteFileBytes(file("SMSFAILED", year), CounterBytes(threes));
  Open();
  auto row = [&](int index) {
    // Each row has three adjacent controls, today, 7 days and 30 days, starting at
    // IDC_STATUS_COUNTER_FIRST.
    int first = IDC_STATUS_COUNTER_FIRST + 3 * index;
    return std::vector<std::string>{Text(first), Text(first + 1), Text(first + 2)};
  };
  using Row = std::vector<std::string>;
  // A counter with no files shows empty cells, not zeros.
  EXPECT_EQ(row(0), (Row{"", "", ""})) << "SMS Submitted: no files";
  EXPECT_EQ(row(1), (Row{"1", "7", "30"})) << "SMS Sent:";
  EXPECT_EQ(row(3), (Row{"", "18", "87"})) << "SMS Failed:";
  // The VASP row adds the MMSIN-VASP and MMSIN-MODEM counts: 1 + 1 = 2 today, 14 over 7 days and
  // 60 over 30.
  EXPECT_EQ(row(6), (Row{"2", "14", "60"})) << "MMS Processed (VASP): both counters";
  EXPECT_EQ(GetText(page_, IDC_STATUS_ROW_LABEL_FIRST + 6), "MMS Processed (VASP):");
  for (const char* name : {"SMSSENT", "MMSIN-VASP", "MMSIN-MODEM", "SMSFAILED"})
    for (int y : {year, year - 1}) DeleteFileA(file(name, y).c_str());
  // The files are read again on each update, so after deleting them the Sent row empties.
  Refresh();
  EXPECT_EQ(row(1), (Row{"", "", ""}));
}

TEST_F(StatusPage, SmppClientsLineOnlyWhileTheSmppServerRuns) {
  // Each file ending in .FLG here counts as one SMPP client; notes.TXT and the carol.FLG directory
  // must not be counted, giving 2.
  std::string flags = PrivateDataDir() + "SMPPData\\ActiveUsers\\";
  CreateDirectoryA((PrivateDataDir() + "SMPPData").c_str(), nullptr);
  CreateDirectoryA(flags.c_str(), nullptr);
  WriteFileBytes(flags + "alice.FLG", "");
  WriteFileBytes(flags + "bob.FLG", "");
  WriteFileBytes(flags + "notes.TXT", "");
  CreateDirectoryA((flags + "carol.FLG").c_str(), nullptr);  // a directory is not a client
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  Open();
  Refresh();
  // While the SMPP server is not reported running, the line is disabled and its value empty even
  // though flag files exist.
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_SMPP_LABEL));
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_SMPP_VALUE));
  EXPECT_EQ(Text(IDC_STATUS_SMPP_VALUE), "");
  const std::string standin = ProgramDirForTests() + "PELDORNT";
  // Byte 3 of the PELDORNT block marks the SMPP server as running.
  ASSERT_TRUE(StandinCommand(standin, "byte 3 1"));
  EXPECT_TRUE(Becomes(IDC_STATUS_SMPP_VALUE, "2"));
  EXPECT_TRUE(Enabled(page_, IDC_STATUS_SMPP_LABEL));
  EXPECT_TRUE(Enabled(page_, IDC_STATUS_SMPP_VALUE));
  ASSERT_TRUE(StandinCommand(standin, "byte 3 0"));
  EXPECT_TRUE(Becomes(IDC_STATUS_SMPP_VALUE, ""));
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_SMPP_LABEL));
  for (const char* f : {"alice.FLG", "bob.FLG", "notes.TXT"}) DeleteFileA((flags + f).c_str());
  RemoveDirectoryA((flags + "carol.FLG").c_str());
}

// Dialogs the program hands to the page, recorded instead of opened.
std::vector<std::pair<std::string, HWND>> g_opened;
// Each recorder stores which dialog was asked for and its owner window, in call order.
void OpenedQueue(HWND owner) { g_opened.push_back({"queue", owner}); }
void OpenedSmppClients(HWND owner) { g_opened.push_back({"smpp clients", owner}); }
void OpenedEventLog(HWND owner) { g_opened.push_back({"event log", owner}); }
void OpenedAlerts(HWND owner) { g_opened.push_back({"alerts", owner}); }

TEST_F(StatusPage, ViewButtonsOpenTheDialogsTheProgramGivesAndStayDisabledWithout) {
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  const int buttons[] = {IDC_STATUS_QUEUE_VIEW, IDC_STATUS_SMPP_VIEW, IDC_STATUS_EVENTLOG, IDC_STATUS_ALERTS};
  // With no dialogs supplied, all four View buttons must stay disabled, even while the SMPP server
  // runs and the clients count shows.
  SetSharedDialogs({});
  Open();
  ASSERT_TRUE(StandinCommand(ProgramDirForTests() + "PELDORNT", "byte 3 1"));
  ASSERT_TRUE(Becomes(IDC_STATUS_SMPP_VALUE, "0"));
  for (int id : buttons) EXPECT_FALSE(Enabled(page_, id)) << id;
  // Destroys this page so the next Open builds a new one under the dialogs set below.
  sheet_.reset();

  SharedDialogs all;
  all.outboundQueueViewer = OpenedQueue;
  all.smppClients = OpenedSmppClients;
  all.eventLog = OpenedEventLog;
  all.alerts = OpenedAlerts;
  SetSharedDialogs(all);
  g_opened.clear();
  Open();
  for (int id : buttons) EXPECT_TRUE(Enabled(page_, id)) << id;
  // Each button must call its own function with the page as owner, in button order.
  for (int id : buttons) Click(page_, id);
  using Opened = std::vector<std::pair<std::string, HWND>>;
  EXPECT_EQ(g_opened, (Opened{{"queue", page_}, {"smpp clients", page_}, {"event log", page_}, {"alerts", page_}}));
  // The SMPP clients' View follows the SMPP server like the rest of its line.
  ASSERT_TRUE(StandinCommand(ProgramDirForTests() + "PELDORNT", "byte 3 0"));
  EXPECT_TRUE(Becomes(IDC_STATUS_SMPP_VALUE, ""));
  // Only the SMPP clients' View follows the server; the queue View stays enabled.
  EXPECT_FALSE(Enabled(page_, IDC_STATUS_SMPP_VIEW));
  EXPECT_TRUE(Enabled(page_, IDC_STATUS_QUEUE_VIEW));
  // Clears the dialogs so later tests start without them.
  SetSharedDialogs({});
}

// Counts WM_SETTEXT reaching the value controls.
std::map<HWND, WNDPROC> g_oldProcs;
// Number of WM_SETTEXT messages each subclassed control received.
std::map<HWND, int> g_setTexts;
// Counts the message, then passes everything to the control's original procedure so the control
// still behaves normally.
LRESULT CALLBACK CountingProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) ++g_setTexts[w];
  return CallWindowProcA(g_oldProcs[w], w, msg, wParam, lParam);
}

TEST_F(StatusPage, RefreshesRewriteOnlyTextsThatChange) {
  App().cachedQueueSize = 3;
  Open();
  std::vector<int> values = {IDC_STATUS_GW_STATE,    IDC_STATUS_MMSC_STATE,  IDC_STATUS_CONN_SUMMARY,
                             IDC_STATUS_CONN_DETAIL, IDC_STATUS_QUEUE_VALUE, IDC_STATUS_SMPP_VALUE};
  // Adds all three cells of every counter row to the watched controls.
  for (int i = 0; i < 3 * int(tarvex::monitor::kCounterRowCount); ++i) values.push_back(IDC_STATUS_COUNTER_FIRST + i);
  g_oldProcs.clear();
  g_setTexts.clear();
  for (int id : values) {
    HWND w = GetDlgItem(page_, id);
    ASSERT_NE(w, nullptr) << id;
    // Subclasses each control and keeps its original procedure so CountingProc can forward to it.
    g_oldProcs[w] = (WNDPROC)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)CountingProc);
  }
  auto total = [] {
    int n = 0;
    for (const auto& [w, count] : g_setTexts) n += count;
    return n;
  };
  // After the page has settled, repeated updates with unchanged data must send no WM_SETTEXT at
  // all.
  for (int i = 0; i < 5; ++i) Refresh();
  EXPECT_EQ(total(), 0) << "nothing changed";
  App().cachedQueueSize = 4;
  Refresh();
  Refresh();
  // A queue change rewrites only the queue value, once; the second update finds it current and
  // rewrites nothing.
  EXPECT_EQ(total(), 1);
  EXPECT_EQ(g_setTexts[GetDlgItem(page_, IDC_STATUS_QUEUE_VALUE)], 1);
  EXPECT_EQ(Text(IDC_STATUS_QUEUE_VALUE), "4");
  // Puts back the original procedures before the page and its controls are destroyed.
  for (const auto& [w, proc] : g_oldProcs) SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)proc);
}

TEST_F(StatusPage, ViewLogFilesOffersTheLogFiltersAndOpensTheChosenFile) {
  std::string logs = LogDir();
  CreateDirectoryA(logs.c_str(), nullptr);
  // Removes any earlier record, so the wait below only succeeds on a new start.
  DeleteFileA((logs + "PORTOPEN.LOG").c_str());
  // A program in the log directory that records being started: opening it
  // with the shell's "open" verb runs it.
  ASSERT_TRUE(CopyFileA((ProgramDirForTests() + "PORTOPEN.EXE").c_str(), (logs + "VIEWED.EXE").c_str(), FALSE));
  Open();
  std::vector<std::string> filters;
  LRESULT selected = -1;
  WindowDriver driver;
  // Runs when a window titled "Open" appears: it reads the filter list, types only a file name,
  // and posts OK so the dialog closes after the handler returns.
  driver.When("Open", [&](HWND dlg) {
    HWND types = GetDlgItem(dlg, 0x470);  // cmb1: the file types
    LRESULT n = SendMessageA(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[256] = {};
      SendMessageA(types, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
      filters.push_back(buf);
    }
    selected = SendMessageA(types, CB_GETCURSEL, 0, 0);
    // Only the name: the dialog starts in the log directory.
    HWND name = GetDlgItem(dlg, 0x47c);  // cmb13, or edt1 in older dialogs
    // Falls back to the other name control when the first id is absent.
    if (!name) name = GetDlgItem(dlg, 0x480);
    SetWindowTextA(name, "VIEWED.EXE");
    PostClick(dlg, IDOK);
  });
  Click(page_, IDC_STATUS_VIEWLOGS);
  // Zero pending handlers means the Open dialog appeared and was handled.
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_EQ(filters, (std::vector<std::string>{"TarvexSMS Log Files", "SMS Out Log Files", "SMS In Files",
                                               "SMS Submit Log Files", "MMSC Log Files", "Debug Logs", "All Files"}));
  // The first filter, the TarvexSMS logs, must be preselected.
  EXPECT_EQ(selected, 0);
  // Waits up to 10 s for the copied program to record its own start, which shows the chosen file
  // was opened from the log directory.
  EXPECT_TRUE(WaitForText(logs + "PORTOPEN.LOG", "VIEWED.EXE", 10000));
  DeleteFileA((logs + "VIEWED.EXE").c_str());
}

TEST_F(StatusPage, FirstPageFollowsStatusDialogEnabled) {
  WriteIni("[PELDOR]\r\nModem1=SMPP - smsc.example:2775\r\n");  // opens on the first page
  // Runs the same check with the Status page enabled and disabled.
  for (bool statusPage : {true, false}) {
    App().statusPage = statusPage;
    bool status = false, service = false;
    std::vector<std::string> titles;
    DriveSheet(ProgramPages(), [&](HWND sheet) {
      HWND page = CurrentPage(sheet);
      // The first page counts as the Status page when it has the counter controls, and as the
      // Service page when it has the gateway run box.
      status = GetDlgItem(page, IDC_STATUS_COUNTER_FIRST) != nullptr;
      service = GetDlgItem(page, IDC_SERVICE_GW_RUN) != nullptr;
      titles = TabTitles(sheet);
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(status, statusPage);
    EXPECT_EQ(service, !statusPage);
    ASSERT_FALSE(titles.empty());
    // Either way the first tab is titled "Service", and no other tab has that title.
    EXPECT_EQ(titles[0], "Service");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Service"), 1);
  }
  // Restores the default set in SetUp, so later tests start with the Status page on.
  App().statusPage = true;
}
}  // namespace
