// The property sheet run modally with its real pages, driven from inside its
// message loop: page order and titles, start page, cancel, apply, the
// unsaved-changes query and the question before a service operation.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config.h"
#include "app/dialog_debug.h"
#include "app/ini.h"
#include "app/libs/bindings.h"
#include "app/page.h"
#include "app/sheet.h"
#include "app/startup.h"
#include "dialogs/DIALOG_DEBUG.h"
#include "service/dialog_service.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/sheet_driver.h"
#include "tests/support/test_env.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;
using Titles = std::vector<std::string>;

// A page whose settings never validate: its apply is refused.
INT_PTR CALLBACK RefusingPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) return FinishApply(page, false);
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}

std::string Missing(const std::string& file, const char* section, const char* key) {
  return IniRead(file, section, key, "<missing>");
}

std::string WapDialIni() { return ProgramDataDir() + "WAPDIAL.INI"; }

class Sheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(PrepareProcess()); }
  void SetUp() override {
    SetUnsavedChanges(false);
    for (const std::string& f : {App().iniPath, App().mmscIniPath, WapDialIni()}) {
      HANDLE h = CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      CloseHandle(h);
    }
  }
  int DebugIndex(HWND sheet) { return TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet)) - 1; }
  MessageBoxRecorder boxes;
};

TEST_F(Sheet, ProgramPagesInOrderAndCancelWithoutChangesClosesAtOnce) {
  ASSERT_TRUE(Libs().mmsc.Bound()) << "MMSCCORE.DLL should be beside the program";
  Titles titles;
  bool closed = DriveSheet(ProgramPages(), [&](HWND sheet) {
    titles = TabTitles(sheet);
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(titles, (Titles{"Service", "MMSC", "SSL/TLS", "Debug"}));
  EXPECT_TRUE(closed);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Sheet, WithoutMmscLibraryItsPagesAreMissing) {
  Unbind(Libs().mmsc);
  Titles titles;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    titles = TabTitles(sheet);
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(Bind(Libs().mmsc));
  EXPECT_EQ(titles, (Titles{"Service", "SSL/TLS", "Debug"}));
}

TEST_F(Sheet, ConnectionPageTitleFollowsSmppLibrary) {
  const PageRow before[] = {{"Service", "DIALOG_SERVICE", ServicePageProc, nullptr, nullptr},
                            {nullptr, "DIALOG_DEBUG", DebugPageProc, nullptr, SmscPageTitle}};
  PageTable table{before, {}};
  std::string dll = ProgramDirForTests() + "SMPPLINK.DLL";
  ASSERT_TRUE(CopyFileA((OriginBinDir() + "fixtures\\full\\SMPPLINK.DLL").c_str(), dll.c_str(), FALSE));
  ASSERT_TRUE(Bind(Libs().smpp));
  Titles with, without;
  DriveSheet(table, [&](HWND sheet) {
    with = TabTitles(sheet);
    PressButton(sheet, PSBTN_CANCEL);
  });
  Unbind(Libs().smpp);
  DeleteFileA(dll.c_str());
  ASSERT_FALSE(Bind(Libs().smpp));
  DriveSheet(table, [&](HWND sheet) {
    without = TabTitles(sheet);
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(with, (Titles{"Service", "SMSC", "MMSC"}));
  EXPECT_EQ(without, (Titles{"Service", "Modems", "MMSC"}));
}

TEST_F(Sheet, OpensOnSecondPageUntilAConnectionExists) {
  for (const char* modem1 : {"", "SMPP - smsc.example:2775"}) {
    if (*modem1) IniWrite(App().iniPath, "PELDOR", "Modem1", modem1);
    int index = -1;
    DriveSheet(ProgramPages(), [&](HWND sheet) {
      index = PropSheet_HwndToIndex(sheet, CurrentPage(sheet));
      PressButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(index, *modem1 ? 0 : 1) << "Modem1=" << modem1;
  }
}

TEST_F(Sheet, CancelAfterAnEditAsksAndNoKeepsTheSheetOpen) {
  bool stayedOpen = false;
  bool closed = DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND debug = ShowPage(sheet, DebugIndex(sheet));
    Click(debug, IDC_DEBUG_GATEWAY);
    EXPECT_TRUE(UnsavedChanges());
    boxes.Answer(IDNO);
    PressButton(sheet, PSBTN_CANCEL);
    stayedOpen = CurrentPage(sheet) != nullptr;
    boxes.Answer(IDCANCEL);
    PressButton(sheet, PSBTN_CANCEL);
    stayedOpen = stayedOpen && CurrentPage(sheet) != nullptr;
    boxes.Answer(IDYES);
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(closed);
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].text, "Exit without saving configuration changes?");
  EXPECT_EQ(boxes.calls[0].caption, "Tarvex SMS/MMS Gateway v2012.11.30");
  EXPECT_EQ(boxes.calls[0].type & 0xFF, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(Missing(App().iniPath, "PELDOR", "Debug"), "<missing>") << "cancel must not apply";
}

TEST_F(Sheet, DebugSwitchesAreRewrittenAsYesOrDeletedNeverNo) {
  IniWrite(App().iniPath, "PELDOR", "Debug", "1");
  IniWrite(App().mmscIniPath, "MMSC", "Debug", "TRUE");
  IniWrite(WapDialIni(), "WAPDIAL", "Debug", "No");
  UINT shown[3] = {};
  bool flagAfterApply = true;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND debug = ShowPage(sheet, DebugIndex(sheet));
    shown[0] = IsDlgButtonChecked(debug, IDC_DEBUG_GATEWAY);
    shown[1] = IsDlgButtonChecked(debug, IDC_DEBUG_MMSC);
    shown[2] = IsDlgButtonChecked(debug, IDC_DEBUG_WAPDIAL);
    Click(debug, IDC_DEBUG_MMSC);  // clears it
    PressButton(sheet, PSBTN_APPLYNOW);
    flagAfterApply = UnsavedChanges();
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(shown[0], UINT(BST_CHECKED));
  EXPECT_EQ(shown[1], UINT(BST_CHECKED));
  EXPECT_EQ(shown[2], UINT(BST_UNCHECKED));
  EXPECT_FALSE(flagAfterApply);
  EXPECT_EQ(Missing(App().iniPath, "PELDOR", "Debug"), "Yes");
  EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "Debug"), "<missing>");
  EXPECT_EQ(Missing(WapDialIni(), "WAPDIAL", "Debug"), "<missing>");
  EXPECT_TRUE(boxes.calls.empty()) << "cancel after apply has nothing to ask";
}

TEST_F(Sheet, DebugViewButtonsFollowTheLogs) {
  std::string log = DebugLogDir() + "SMSDEBUG.LOG";
  DeleteFileA(log.c_str());
  BOOL before = TRUE, after = FALSE;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND debug = ShowPage(sheet, DebugIndex(sheet));
    before = IsWindowEnabled(GetDlgItem(debug, IDC_DEBUG_GATEWAY_VIEW));
    CreateDirectoryA(DebugLogDir().c_str(), nullptr);
    CloseHandle(CreateFileA(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    PumpFor(6500, [&] { return IsWindowEnabled(GetDlgItem(debug, IDC_DEBUG_GATEWAY_VIEW)) != FALSE; });
    after = IsWindowEnabled(GetDlgItem(debug, IDC_DEBUG_GATEWAY_VIEW));
    PressButton(sheet, PSBTN_CANCEL);
  });
  DeleteFileA(log.c_str());
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

TEST_F(Sheet, MmscLibraryPageAnswersTheQueryAndApplies) {
  LRESULT unsavedAfterEdit = 0, unsavedAfterApply = 1;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND mmsc = ShowPage(sheet, 1);
    SetDlgItemTextA(mmsc, 2002, "relay.example.org");
    EXPECT_FALSE(UnsavedChanges()) << "the library keeps its own flag";
    unsavedAfterEdit = PropSheet_QuerySiblings(sheet, kQueryUnsavedChanges, 0);
    PressButton(sheet, PSBTN_APPLYNOW);
    unsavedAfterApply = PropSheet_QuerySiblings(sheet, kQueryUnsavedChanges, 0);
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_NE(unsavedAfterEdit, 0);
  EXPECT_EQ(unsavedAfterApply, 0);
  EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "RelayHost"), "relay.example.org");
}

TEST_F(Sheet, EditOnLibraryPageMakesProgramPagesAskOnCancel) {
  bool closed = DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND mmsc = ShowPage(sheet, 1);
    SetDlgItemTextA(mmsc, 2002, "relay.example.org");
    ShowPage(sheet, DebugIndex(sheet));
    boxes.Answer(IDYES);
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(closed);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Exit without saving configuration changes?");
  EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "RelayHost"), "<missing>");
}

// Save before a service operation, with a page that refuses to apply.
TEST_F(Sheet, SaveBeforeServiceOperation) {
  const PageRow before[] = {{"Refuses", "DIALOG_DEBUG", RefusingPageProc, nullptr, nullptr}};
  const PageRow after[] = {{"Debug", "DIALOG_DEBUG", DebugPageProc, nullptr, nullptr}};
  struct Case {
    int answer;
    bool refusingPageOpened;
    bool goOn;
    const char* keyAfter;
  } cases[] = {
      {IDYES, true, false, "<missing>"},  // the apply failed: stop
      {IDYES, false, true, "Yes"},        // a page never opened is not applied
      {IDNO, true, true, "<missing>"},
      {IDCANCEL, true, true, "<missing>"},
  };
  for (const Case& c : cases) {
    SetUp();
    boxes.calls.clear();
    bool goOn = !c.goOn;
    DriveSheet(PageTable{before, after}, [&](HWND sheet) {
      if (c.refusingPageOpened) ShowPage(sheet, 0);
      HWND debug = ShowPage(sheet, 1);
      Click(debug, IDC_DEBUG_GATEWAY);
      boxes.Answer(c.answer);
      goOn = SaveBeforeServiceOperation(debug);
      SetUnsavedChanges(false);
      PressButton(sheet, PSBTN_CANCEL);
    });
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(goOn, c.goOn);
    ASSERT_GE(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Save configuration changes?");
    EXPECT_EQ(boxes.calls[0].type & 0xFF, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(Missing(App().iniPath, "PELDOR", "Debug"), c.keyAfter);
  }
}

TEST_F(Sheet, NoQuestionBeforeServiceOperationWithoutChanges) {
  bool goOn = false;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    goOn = SaveBeforeServiceOperation(CurrentPage(sheet));
    PressButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(goOn);
  EXPECT_TRUE(boxes.calls.empty());
}
}  // namespace
