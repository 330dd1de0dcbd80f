// The property sheet run modally with its real pages, driven from inside its
// message loop: page order and titles, start page, cancel, apply, the
// unsaved-changes query and the question before a service operation.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_table.h"
#include "app/sheet.h"
#include "app/startup.h"
#include "contracts/bindings.h"
#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_DEBUG.h"
#include "service/dialog_service.h"
#include "tests/support/controls.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/sheet_steps.h"
#include "tests/support/test_env.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/page.h"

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
    // A configured gateway: the sheet opens on the first page, and leaving
    // the SMSC page does not warn about an empty connection list.
    IniWrite(App().iniPath, "PELDOR", "Modem1", "SMPP - smsc.example:2775");
  }
  int DebugIndex(HWND sheet) { return TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet)) - 1; }
  // The library's one page, found by its title (the SSL/TLS page may follow it).
  int MmscIndex(HWND sheet) {
    Titles t = TabTitles(sheet);
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == "MMSC") return (int)i;
    ADD_FAILURE() << "no MMSC page";
    return 0;
  }
  MessageBoxRecorder boxes;
};

TEST_F(Sheet, ProgramPagesInOrderAndCancelWithoutChangesClosesAtOnce) {
  ASSERT_TRUE(Libs().mmsc.Bound()) << "MMSCCORE.DLL should be beside the program";
  Titles titles;
  size_t ran = DriveSheetSteps(ProgramPages(), {[&](HWND sheet) {
                                                  titles = TabTitles(sheet);
                                                  PressSheetButton(sheet, PSBTN_CANCEL);
                                                },
                                                [&](HWND) { ADD_FAILURE() << "the sheet should be closed"; }});
  EXPECT_EQ(titles, (Titles{"Service", "SMSC", "Web", "SMS Users", "2-Way", "MMSC", "SSL/TLS", "Debug"}));
  EXPECT_EQ(ran, 1u);
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(Sheet, FrameHasMinimizeAndHelpOnlyWithTheDocument) {
  for (bool help : {false, true}) {
    App().helpAvailable = help;
    bool minimizeBox = false, helpShown = !help;
    std::string lastMenuItem;
    UINT lastMenuId = 0;
    DriveSheet(ProgramPages(), [&](HWND sheet) {
      minimizeBox = (GetWindowLongA(sheet, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
      HMENU menu = GetSystemMenu(sheet, FALSE);
      int n = GetMenuItemCount(menu);
      char text[64] = {};
      GetMenuStringA(menu, n - 1, text, sizeof text, MF_BYPOSITION);
      lastMenuItem = text;
      lastMenuId = GetMenuItemID(menu, n - 1);
      HWND button = GetDlgItem(sheet, IDHELP);
      helpShown = button && IsWindowVisible(button);
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    SCOPED_TRACE(help);
    EXPECT_TRUE(minimizeBox);
    EXPECT_EQ(lastMenuItem, "Minimize");
    EXPECT_EQ(lastMenuId, UINT(SC_MINIMIZE));
    EXPECT_EQ(helpShown, help);
  }
  App().helpAvailable = false;
}

TEST_F(Sheet, WithoutMmscLibraryItsPagesAreMissing) {
  Unbind(Libs().mmsc);
  Titles titles;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    titles = TabTitles(sheet);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(Bind(Libs().mmsc));
  EXPECT_EQ(titles, (Titles{"Service", "SMSC", "Web", "SMS Users", "2-Way", "SSL/TLS", "Debug"}));
}

TEST_F(Sheet, ConnectionPageTitleFollowsSmppLibrary) {
  const PageRow before[] = {{"Service", "DIALOG_SERVICE", ServicePageProc, nullptr, nullptr},
                            {nullptr, "DIALOG_DEBUG", DebugPageProc, nullptr, SmscPageTitle}};
  PageTable table{before, {}};
  std::string dll = ProgramDirForTests() + "SMPPLINK.DLL";
  Unbind(Libs().smpp);  // a library of the build may be bound already
  ASSERT_TRUE(CopyFileA((OriginBinDir() + "fixtures\\full\\SMPPLINK.DLL").c_str(), dll.c_str(), FALSE));
  ASSERT_TRUE(Bind(Libs().smpp));
  Titles with, without;
  DriveSheet(table, [&](HWND sheet) {
    with = TabTitles(sheet);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  Unbind(Libs().smpp);
  DeleteFileA(dll.c_str());
  ASSERT_FALSE(Bind(Libs().smpp));
  DriveSheet(table, [&](HWND sheet) {
    without = TabTitles(sheet);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(with, (Titles{"Service", "SMSC", "MMSC"}));
  EXPECT_EQ(without, (Titles{"Service", "Modems", "MMSC"}));
}

TEST_F(Sheet, OpensOnSecondPageUntilAConnectionExists) {
  for (const char* modem1 : {"", "SMPP - smsc.example:2775"}) {
    if (*modem1)
      IniWrite(App().iniPath, "PELDOR", "Modem1", modem1);
    else
      IniDeleteKey(App().iniPath, "PELDOR", "Modem1");
    int index = -1;
    DriveSheet(ProgramPages(), [&](HWND sheet) {
      index = PropSheet_HwndToIndex(sheet, CurrentPage(sheet));
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(index, *modem1 ? 0 : 1) << "Modem1=" << modem1;
  }
}

TEST_F(Sheet, CancelAfterAnEditAsksAndNoKeepsTheSheetOpen) {
  size_t ran = DriveSheetSteps(ProgramPages(), {
                                                   [&](HWND sheet) {
                                                     HWND debug = ShowPage(sheet, DebugIndex(sheet));
                                                     Click(debug, IDC_DEBUG_GATEWAY);
                                                     EXPECT_TRUE(UnsavedChanges());
                                                     boxes.Answer(IDNO);
                                                     PressSheetButton(sheet, PSBTN_CANCEL);
                                                   },
                                                   [&](HWND sheet) {
                                                     boxes.Answer(IDCANCEL);
                                                     PressSheetButton(sheet, PSBTN_CANCEL);
                                                   },
                                                   [&](HWND sheet) {
                                                     boxes.Answer(IDYES);
                                                     PressSheetButton(sheet, PSBTN_CANCEL);
                                                   },
                                                   [&](HWND) { ADD_FAILURE() << "the sheet should be closed"; },
                                               });
  EXPECT_EQ(ran, 3u);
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
    PressSheetButton(sheet, PSBTN_APPLYNOW);
    flagAfterApply = UnsavedChanges();
    PressSheetButton(sheet, PSBTN_CANCEL);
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

TEST_F(Sheet, AltLetterTogglesTheDebugSwitch) {
  UINT after = BST_UNCHECKED;
  bool flag = false;
  HWND debug = nullptr;
  DriveSheetSteps(ProgramPages(), {[&](HWND sheet) {
                                     debug = ShowPage(sheet, DebugIndex(sheet));
                                     HWND tab = PropSheet_GetTabControl(sheet);
                                     SetFocus(tab);
                                     // Alt+G as the keyboard delivers it, left to the sheet's own loop.
                                     PostMessageA(tab, WM_SYSCHAR, 'g', 1 << 29);
                                   },
                                   [&](HWND sheet) {
                                     after = IsDlgButtonChecked(debug, IDC_DEBUG_GATEWAY);
                                     flag = UnsavedChanges();
                                     SetUnsavedChanges(false);
                                     PressSheetButton(sheet, PSBTN_CANCEL);
                                   }});
  EXPECT_EQ(after, UINT(BST_CHECKED));
  EXPECT_TRUE(flag);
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
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  DeleteFileA(log.c_str());
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

TEST_F(Sheet, MmscLibraryPageAnswersTheQueryAndApplies) {
  LRESULT unsavedAfterEdit = 0, unsavedAfterApply = 1;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND mmsc = ShowPage(sheet, MmscIndex(sheet));
    SetDlgItemTextA(mmsc, 2002, "relay.example.org");
    EXPECT_FALSE(UnsavedChanges()) << "the library keeps its own flag";
    unsavedAfterEdit = PropSheet_QuerySiblings(sheet, kQueryUnsavedChanges, 0);
    PressSheetButton(sheet, PSBTN_APPLYNOW);
    unsavedAfterApply = PropSheet_QuerySiblings(sheet, kQueryUnsavedChanges, 0);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_NE(unsavedAfterEdit, 0);
  EXPECT_EQ(unsavedAfterApply, 0);
  EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "RelayHost"), "relay.example.org");
}

TEST_F(Sheet, EditOnLibraryPageMakesProgramPagesAskOnCancel) {
  bool closed = DriveSheet(ProgramPages(), [&](HWND sheet) {
    HWND mmsc = ShowPage(sheet, MmscIndex(sheet));
    SetDlgItemTextA(mmsc, 2002, "relay.example.org");
    ShowPage(sheet, DebugIndex(sheet));
    boxes.Answer(IDYES);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(closed);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Exit without saving configuration changes?");
  EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "RelayHost"), "<missing>");
}

// The library page asks its cancel question through its own copy of the
// message-box seam; the hook this test program installed must still see it.
TEST_F(Sheet, CancelQuestionOnLibraryPageReachesTheProgramsHook) {
  struct Case {
    int answer;
    bool closes;
  } cases[] = {{IDYES, true}, {IDNO, false}, {IDCANCEL, false}};
  for (const Case& c : cases) {
    SetUp();
    boxes.calls.clear();
    boxes.Answer(c.answer);
    boxes.fallback = IDYES;  // the second cancel, when the first one stayed
    size_t ran = DriveSheetSteps(ProgramPages(), {[&](HWND sheet) {
                                                    HWND mmsc = ShowPage(sheet, MmscIndex(sheet));
                                                    SetDlgItemTextA(mmsc, 2002, "relay.example.org");
                                                    PressSheetButton(sheet, PSBTN_CANCEL);
                                                  },
                                                  [&](HWND sheet) { PressSheetButton(sheet, PSBTN_CANCEL); }});
    ASSERT_GE(boxes.calls.size(), 1u) << "answer " << c.answer;
    EXPECT_EQ(boxes.calls[0].text, "Exit without saving configuration changes?");
    EXPECT_EQ(boxes.calls[0].caption, "Tarvex SMS/MMS Gateway v2012.11.30");
    EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
    // Closed by the first step, or still open for the second (asked again, Yes).
    EXPECT_EQ(ran, c.closes ? 1u : 2u) << "answer " << c.answer;
    EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "RelayHost"), "<missing>");
  }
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
    IniDeleteKey(App().iniPath, "PELDOR", "Modem1");  // opens on the second page
    boxes.calls.clear();
    bool goOn = !c.goOn;
    DriveSheet(PageTable{before, after}, [&](HWND sheet) {
      if (c.refusingPageOpened) ShowPage(sheet, 0);
      HWND debug = ShowPage(sheet, DebugIndex(sheet));
      Click(debug, IDC_DEBUG_GATEWAY);
      EXPECT_TRUE(UnsavedChanges());
      boxes.Answer(c.answer);
      goOn = SaveBeforeServiceOperation(debug);
      SetUnsavedChanges(false);
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(goOn, c.goOn);
    ASSERT_GE(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Save configuration changes?");
    EXPECT_EQ(boxes.calls[0].type & 0xFF, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(Missing(App().iniPath, "PELDOR", "Debug"), c.keyAfter);
  }
}

TEST_F(Sheet, OkAppliesOpenedPagesAndClosesOnlyWhenAllAccept) {
  const PageRow before[] = {{"Refuses", "DIALOG_DEBUG", RefusingPageProc, nullptr, nullptr}};
  const PageRow after[] = {{"Debug", "DIALOG_DEBUG", DebugPageProc, nullptr, nullptr}};
  for (bool openRefusingPage : {false, true}) {
    SetUp();
    IniDeleteKey(App().iniPath, "PELDOR", "Modem1");  // opens on the second page
    size_t ran = DriveSheetSteps(PageTable{before, after}, {[&](HWND sheet) {
                                                              if (openRefusingPage) ShowPage(sheet, 0);
                                                              Click(ShowPage(sheet, DebugIndex(sheet)), IDC_DEBUG_MMSC);
                                                              PressSheetButton(sheet, PSBTN_OK);
                                                            },
                                                            [&](HWND) {}});
    SCOPED_TRACE(openRefusingPage);
    EXPECT_EQ(ran, openRefusingPage ? 3u : 1u) << "a refused apply keeps the sheet open";
    if (!openRefusingPage) {
      EXPECT_EQ(Missing(App().mmscIniPath, "MMSC", "Debug"), "Yes");
    }
  }
}

TEST_F(Sheet, NoQuestionBeforeServiceOperationWithoutChanges) {
  bool goOn = false;
  DriveSheet(ProgramPages(), [&](HWND sheet) {
    goOn = SaveBeforeServiceOperation(CurrentPage(sheet));
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(goOn);
  EXPECT_TRUE(boxes.calls.empty());
}
}  // namespace
