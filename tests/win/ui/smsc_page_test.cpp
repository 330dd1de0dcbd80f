// The SMSC page in a real property sheet: loading the list, Remove, leaving
// an empty page, Apply with its renumbering and sweep, and the status lines.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/shared_dialog_table.h"
#include "base/clock.h"
#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/running_gateway.h"
#include "tests/support/services.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "tests/support/unwritable_file.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/page.h"
#include "win/shared_dialogs.h"

namespace {
using namespace tarvex::test;

// Opens the SMSC page as page 0 of a sheet whose page 1 is the debug page. Leaving and Apply tests
// use the sheet itself.
class SmscPage : public ::testing::Test {
 protected:
  void SetUp() override { PrepareOnce(); }
  void Open() {
    sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
        {"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
    page_ = sheet_->Page(0);
    ASSERT_NE(page_, nullptr);
  }
  // An index of -1 clears the selection.
  void Select(int index) { SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, (WPARAM)index, 0); }
  bool Shown(int id) { return IsWindowVisible(GetDlgItem(page_, id)) != FALSE; }
  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
};

// Two modems referenced by Modem1 and Modem3, with no Modem2. Other is a key outside the list. The
// "[2]" in the name appears escaped in its section header. [SMPP - x:1] is named by no ModemN key,
// and [Web] is an unrelated section.
const char kTwoModems[] =
    "[PELDOR]\r\nOther=1\r\nModem1=COM1:\r\nModem3=Modem [2]\r\n"
    "[Modem - COM1:]\r\nPIN=1234\r\n"
    "[Modem - Modem \\x5B2\\x5D]\r\nRouteName=Second\r\n"
    "[SMPP - x:1]\r\nUserName=left by hand\r\n"
    "[Web]\r\nWebPort=80\r\n";

// The gap in numbering is skipped. A route name is shown with the connection name in parentheses,
// and the first entry starts selected.
TEST_F(SmscPage, LoadsTheListWithGapsAndDisplayTexts) {
  WriteIni(kTwoModems);
  Open();
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST),
            (std::vector<std::string>{"COM1:\tCOM1:\tSaveRoute=COM1:",
                                      "Second (Modem [2])\tModem [2]\tSaveRoute=Modem [2]"}));
  EXPECT_EQ(SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Shown(IDC_MODEMS_LIST));
  EXPECT_TRUE(Shown(IDC_MODEMS_PROPERTIES));
  EXPECT_FALSE(Shown(IDC_MODEMS_NONE));
}

// Apply renumbers Modem3 to Modem2 and removes the [SMPP - x:1] section that no key names. It
// keeps Other, Web and the escaped section, then clears the unsaved flag.
TEST_F(SmscPage, ApplyRenumbersKeepsBracketSectionAndSweepsOrphans) {
  WriteIni(kTwoModems);
  Open();
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniValue("PELDOR", "Modem1"), "COM1:");
  EXPECT_EQ(IniValue("PELDOR", "Modem2"), "Modem [2]");
  EXPECT_FALSE(IniHasKey("PELDOR", "Modem3"));
  EXPECT_EQ(IniValue("PELDOR", "Other"), "1");
  EXPECT_EQ(IniSections(),
            (std::vector<std::string>{"PELDOR", "Modem - COM1:", "Modem - Modem \\x5B2\\x5D", "Web"}));
  EXPECT_EQ(IniValue("Modem - Modem \\x5B2\\x5D", "RouteName"), "Second");
  EXPECT_FALSE(tarvex::UnsavedChanges());
}

// With nothing selected, each of the four buttons shows one error box under the application
// caption and removes nothing.
TEST_F(SmscPage, ButtonsNeedASelection) {
  WriteIni(kTwoModems);
  Open();
  Select(-1);
  MessageBoxRecorder boxes;
  for (int id : {IDC_MODEMS_PROPERTIES, IDC_MODEMS_TEST, IDC_MODEMS_REMOVE, IDC_MODEMS_STATS}) Click(page_, id);
  ASSERT_EQ(boxes.calls.size(), 4u);
  for (const auto& c : boxes.calls) {
    EXPECT_EQ(c.text, "No connection selected");
    EXPECT_EQ(c.caption, "Tarvex SMS/MMS Gateway v2012.11.30");
    EXPECT_EQ(c.type & MB_ICONMASK, (UINT)MB_ICONERROR);
  }
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST).size(), 2u);
}

// Remove asks with the item text as caption, and No keeps the item. Removing both items switches
// the page to its "none" view. Leaving the empty page asks; Cancel stays and Yes leaves. Apply
// then drops every connection section and ModemN key.
TEST_F(SmscPage, RemovingEverythingWarnsOnLeavingAndApplyClearsTheFile) {
  WriteIni(kTwoModems);
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);  // first Remove declined
  Click(page_, IDC_MODEMS_REMOVE);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Remove connection from the selected list?");
  EXPECT_EQ(boxes.calls[0].caption, "COM1:\tCOM1:\tSaveRoute=COM1:");
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST).size(), 2u);
  for (int i = 0; i < 2; ++i) {
    boxes.Answer(IDYES);
    // Index 0 is reselected before each click, so Remove always has a target.
    Select(0);
    Click(page_, IDC_MODEMS_REMOVE);
  }
  EXPECT_TRUE(ListItems(page_, IDC_MODEMS_LIST).empty());
  EXPECT_TRUE(tarvex::UnsavedChanges());
  EXPECT_TRUE(Shown(IDC_MODEMS_NONE));
  EXPECT_FALSE(Shown(IDC_MODEMS_LIST));
  EXPECT_FALSE(Shown(IDC_MODEMS_LABEL));

  // leaving the empty page asks; Cancel keeps it, Yes lets go
  boxes.calls.clear();
  boxes.Answer(IDCANCEL);
  // Switching to page 1 triggers the SMSC page's leave check.
  SendMessageA(sheet_->sheet(), PSM_SETCURSEL, 1, 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "No SMSC connections or modems are defined.  SMS Gateway will be inactive.\r\n\r\nContinue?");
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_YESNOCANCEL | MB_ICONWARNING));
  EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet_->sheet()), page_);
  boxes.Answer(IDYES);
  SendMessageA(sheet_->sheet(), PSM_SETCURSEL, 1, 0);
  EXPECT_NE(PropSheet_GetCurrentPageHwnd(sheet_->sheet()), page_);

  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniSections(), (std::vector<std::string>{"PELDOR", "Web"}));
  EXPECT_EQ(IniKeys("PELDOR"), (std::vector<std::string>{"Other"}));
}

// With the INI locked, Apply fails with a box naming the file. The list, the pending removal and
// the file stay as they were. Once the file is unlocked, the same Apply writes the removal.
TEST_F(SmscPage, ApplyIntoAFileThatCannotBeWrittenKeepsThePendingStateAndSaysWhichFile) {
  WriteIni(kTwoModems);
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  Click(page_, IDC_MODEMS_REMOVE);  // COM1: goes
  const std::vector<std::string> pending = ListItems(page_, IDC_MODEMS_LIST);
  ASSERT_EQ(pending.size(), 1u);
  ASSERT_TRUE(tarvex::UnsavedChanges());
  const std::string ini = tarvex::App().iniPath;
  UnwritableFile lock(ini);
  ASSERT_TRUE(lock.held());
  boxes.calls.clear();
  bool applied = sheet_->Apply();
  // The lock is released at once, so the second Apply below can write.
  lock.Release();
  EXPECT_FALSE(applied);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_NE(boxes.calls[0].text.find(ini), std::string::npos) << boxes.calls[0].text;
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_OK | MB_ICONERROR));
  EXPECT_TRUE(tarvex::UnsavedChanges());
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST), pending);
  EXPECT_EQ(IniValue("PELDOR", "Modem1"), "COM1:");
  EXPECT_EQ(IniValue("Modem - COM1:", "PIN"), "1234");
  // once the file can be written, the same Apply goes through
  boxes.calls.clear();
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(IniValue("PELDOR", "Modem1"), "Modem [2]");
  EXPECT_FALSE(IniHasKey("Modem - COM1:", "PIN"));
  EXPECT_FALSE(tarvex::UnsavedChanges());
}

// The queue line is refreshed only once three seconds have passed since the last refresh. After
// +2000 ms it still shows 1, and at a total of +3000 ms it shows 2. One uses the singular, and
// zero shows "Empty".
TEST_F(SmscPage, StatusLinesEveryThreeSeconds) {
  WriteIni(kTwoModems);
  tarvex::FakeClock clock;
  tarvex::SetClock(&clock);
  tarvex::App().cachedQueueSize = 1;
  Open();
  // Timer id 1 is sent directly. The first tick after opening refreshes at once.
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(GetText(page_, IDC_MODEMS_QUEUE), "Outbound Message Queue:  1 message");
  // no gateway service in this prefix
  EXPECT_EQ(GetText(page_, IDC_MODEMS_STATUS), "SMSC Status:  Service is NOT active");
  EXPECT_EQ(GetText(page_, IDC_MODEMS_ERRORS), "");
  tarvex::App().cachedQueueSize = 2;
  clock.now_ += 2000;
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(GetText(page_, IDC_MODEMS_QUEUE), "Outbound Message Queue:  1 message");
  clock.now_ += 1000;
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(GetText(page_, IDC_MODEMS_QUEUE), "Outbound Message Queue:  2 messages");
  tarvex::App().cachedQueueSize = 0;
  clock.now_ += 3000;
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(GetText(page_, IDC_MODEMS_QUEUE), "Outbound Message Queue:  Empty");
  // The sheet is closed before the clock is unset, and both happen before the local FakeClock goes
  // out of scope.
  sheet_.reset();
  tarvex::SetClock(nullptr);
}
}  // namespace

namespace {
void WriteFileText(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS replaces any existing file, so each call leaves exactly `text` in it.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr);
  CloseHandle(h);
}

// An error file is named after its connection with ':' turned into '-' plus ".ERR". For example,
// "SMPP - h:1" gives "SMPP - h-1.ERR" and "COM7:" gives "COM7-.ERR". Any such file makes the
// status ERROR, and "ok:2" is not listed because it has no file.
TEST_F(SmscPage, ErrorListFromTheErrorFilesWhileTheServiceRuns) {
  WriteIni(
      "[PELDOR]\r\nModem1=SMPP - h:1\r\nModem2=SMPP - ok:2\r\nModem3=COM7:\r\n"
      "[SMPP - h:1]\r\nRouteName=Main\r\n[SMPP - ok:2]\r\n[Modem - COM7:]\r\nRouteName=com7:\r\n");
  std::string dir = tarvex::PrivateDataDir();
  // The directory may already exist; the result is ignored.
  CreateDirectoryA(dir.c_str(), nullptr);
  WriteFileText(dir + "SMPP - h-1.ERR", "Bind failed");
  WriteFileText(dir + "COM7-.ERR", std::string(300, 'e'));
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  Open();
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(GetText(page_, IDC_MODEMS_STATUS), "SMSC Status:  ERROR");
  // a route name equal to the connection name (without case) is not repeated;
  // an error file is read up to 250 bytes
  EXPECT_EQ(GetText(page_, IDC_MODEMS_ERRORS),
            "Main (SMPP - h:1) : Bind failed\r\ncom7: : " + std::string(250, 'e') + "\r\n");
  DeleteFileA((dir + "SMPP - h-1.ERR").c_str());
  DeleteFileA((dir + "COM7-.ERR").c_str());
  // Closing and reopening the sheet makes the first tick refresh even though less than three
  // seconds have passed.
  sheet_.reset();
  Open();  // set-active forces the next refresh
  SendMessageA(page_, WM_TIMER, 1, 0);
  EXPECT_EQ(GetText(page_, IDC_MODEMS_STATUS), "SMSC Status:  All Connections OK");
  EXPECT_EQ(GetText(page_, IDC_MODEMS_ERRORS), "");
}
}  // namespace

namespace {
// The counter file is named after the connection with ':' turned into '-', then the current year
// and ".CTR". The expected lines are one day line and a TOTAL line, each with 9 messages.
TEST_F(SmscPage, StatsShowsTheConnectionsDailyCounts) {
  WriteIni("[PELDOR]\r\nModem1=SMPP - host:2775\r\n[SMPP - host:2775]\r\n");
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string y = std::to_string(now.wYear);
  std::string file = tarvex::PrivateDataDir() + "SMPP - host-2775-" + y + ".CTR";
  WriteFileText(file, std::string(4, '\0') + "\x09");  // 2 January
  tarvex::InstallSharedDialogs();  // the statistics dialog, as the program hands it to the page
  Open();
  Select(0);
  std::vector<std::string> lines;
  // DriveModal clicks Stats, reads list control 101 of the "Statistics" dialog and closes it.
  // `opened` reports that the dialog appeared.
  bool opened = DriveModal([&] { Click(page_, IDC_MODEMS_STATS); }, "Statistics", [&](HWND dlg) {
    lines = ListItems(dlg, 101);
    Click(dlg, IDOK);
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(lines, (std::vector<std::string>{"January 2, " + y + "\t9 messages", "   TOTAL - January " + y + "\t9 messages"}));
  // The shared dialogs and the counter file are removed so later tests see neither.
  tarvex::SetSharedDialogs({});
  DeleteFileA(file.c_str());
}
}  // namespace
