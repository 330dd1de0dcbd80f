// The SMPP client connections dialog against flag files held open by a
// helper process, as the gateway holds them for live sessions; stale files;
// Edit User and Suspend User; and the statistics dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/DIALOG_SMPPCLIENTS.h"
#include "dialogs/DIALOG_USERINFO.h"
#include "dialogs/DIALOG_USERSTATS.h"
#include "tests/support/controls.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "tests/support/user_accounts.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_shot.h"
#include "users/credit.h"
#include "users/dialog_smppclients.h"
#include "users/dialog_userstats.h"
#include "win/config.h"

namespace {
using namespace tarvex::test;

std::string FlagDir() { return tarvex::PrivateDataDir() + "SMPPData\\ActiveUsers\\"; }

// Holds flag files open in another process until destroyed.
class HeldFlags {
 public:
  explicit HeldFlags(const std::vector<std::string>& names) {
    static int serial = 0;
    event_ = "TarvexFlagHolder-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    stop_ = CreateEventA(nullptr, TRUE, FALSE, event_.c_str());
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (event_ + "-ready").c_str());
    std::string exe = ProgramDirForTests() + "FLAGHOLDER.EXE";
    CopyFileA((OriginBinDir() + "fixtures\\flagholder\\FLAGHOLDER.EXE").c_str(), exe.c_str(), FALSE);
    std::string cmd = "\"" + exe + "\" " + event_;
    for (const std::string& n : names) cmd += " \"" + FlagDir() + n + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      HANDLE both[] = {ready, process_};
      held = WaitForMultipleObjects(2, both, FALSE, 30000) == WAIT_OBJECT_0;
    }
    CloseHandle(ready);
  }
  ~HeldFlags() { Release(); }
  void Release() {
    if (!process_) return;
    SetEvent(stop_);
    WaitForSingleObject(process_, 30000);
    CloseHandle(process_);
    CloseHandle(stop_);
    process_ = nullptr;
  }
  bool held = false;

 private:
  std::string event_;
  HANDLE stop_ = nullptr;
  HANDLE process_ = nullptr;
};

void Stale(const std::string& name) {
  HANDLE f = CreateFileA((FlagDir() + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(f);
}

class SmppClients : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshUsers();
    RemoveTree(tarvex::PrivateDataDir() + "SMPPData");
    CreateDirectoryA((tarvex::PrivateDataDir() + "SMPPData").c_str(), nullptr);
    CreateDirectoryA(FlagDir().c_str(), nullptr);
  }
  // Opens the dialog and runs `act` on it.
  void Drive(const std::function<void(HWND)>& act) {
    ASSERT_TRUE(DriveModal([] { tarvex::OpenSmppClientsDialog(nullptr); }, "SMPP Client Connections", act));
  }
};

TEST_F(SmppClients, LiveSessionsCountedStaleOnesRemoved) {
  ASSERT_TRUE(AddAccount(Account("alice").Smpp()));
  HeldFlags alice({"10.0.0.1-1-T-alice.FLG", "10.0.0.1-2-T-alice.FLG", "10.0.0.9-3-R-alice.FLG"});
  HeldFlags bob({"10.0.0.5-4-S-bob.FLG"});
  ASSERT_TRUE(alice.held);
  ASSERT_TRUE(bob.held);
  Stale("10.0.0.7-5-T-carol.FLG");
  Stale("junk.FLG");
  Drive([&](HWND dlg) {
    EXPECT_EQ(ListItems(dlg, IDC_SMPPCLIENTS_LIST),
              (std::vector<std::string>{"alice\t3 connections", "bob\t1 connection"}));
    EXPECT_FALSE(PathExists(FlagDir() + "10.0.0.7-5-T-carol.FLG"));
    EXPECT_FALSE(PathExists(FlagDir() + "junk.FLG"));
    SendDlgItemMessageA(dlg, IDC_SMPPCLIENTS_LIST, LB_SETCURSEL, 0, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SMPPCLIENTS_LIST, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dlg, IDC_SMPPCLIENTS_LIST));
    EXPECT_EQ(GetText(dlg, IDC_SMPPCLIENTS_DETAIL),
              "0 messages sent this month\r\n\r\nConnections:\r\n10.0.0.1 - 2 transceiver\r\n10.0.0.9 - 1 receiver\r\n");
    SaveWindowShot(dlg, "dialog-smppclients");

    // bob's session ends: his flag file is left behind and goes at the next refresh
    bob.Release();
    HWND list = GetDlgItem(dlg, IDC_SMPPCLIENTS_LIST);
    SendMessageA(dlg, WM_TIMER, 1, 0);
    EXPECT_EQ(ListItems(dlg, IDC_SMPPCLIENTS_LIST), (std::vector<std::string>{"alice\t3 connections"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0) << "alice stays selected";
    EXPECT_FALSE(PathExists(FlagDir() + "10.0.0.5-4-S-bob.FLG"));
    Click(dlg, IDOK);
  });
}

TEST_F(SmppClients, SuspendClearsSmppLoginAndLeavesAnEmptyCreditFile) {
  ASSERT_TRUE(AddAccount(Account("dave").Smpp().Full("Dave")));
  HeldFlags dave({"h-1-T-DAVE.FLG"});
  ASSERT_TRUE(dave.held);
  MessageBoxRecorder boxes;
  Drive([&](HWND dlg) {
    SendDlgItemMessageA(dlg, IDC_SMPPCLIENTS_LIST, LB_SETCURSEL, 0, 0);
    Click(dlg, IDC_SMPPCLIENTS_SUSPEND);
    Click(dlg, IDOK);
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "SMPP access disabled for account.\r\nCredit balance for account reset.\r\n\r\nNo more messages may be "
            "submitted by this user, but it may take up to 60 seconds to complete disconnection.\r\n\r\nTo "
            "re-enable account, edit user from SMS Users page.");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  tarvex::users::UserRecord r = StoredAccount("dave");
  EXPECT_FALSE(r.smppLogin);
  EXPECT_EQ(r.fullName, "Dave");
  EXPECT_EQ(ReadFileOr(tarvex::UsersDir() + "dave\\SMS.CTR"), "");
}

TEST_F(SmppClients, EditUserKeepsTheNameAndUnknownUsersAreLeftAlone) {
  ASSERT_TRUE(AddAccount(Account("erin").Smpp()));
  HeldFlags flags({"h-1-T-erin.FLG"});
  ASSERT_TRUE(flags.held);
  Drive([&](HWND dlg) {
    ASSERT_EQ(ListItems(dlg, IDC_SMPPCLIENTS_LIST), (std::vector<std::string>{"erin\t1 connection"}));
    SendDlgItemMessageA(dlg, IDC_SMPPCLIENTS_LIST, LB_SETCURSEL, 0, 0);
    bool opened = DriveModal([&] { Click(dlg, IDC_SMPPCLIENTS_EDIT); }, "Edit User", [](HWND editor) {
      EXPECT_TRUE(GetWindowLongA(GetDlgItem(editor, IDC_USERINFO_NAME), GWL_STYLE) & ES_READONLY);
      SetText(editor, IDC_USERINFO_FULLNAME, "Erin E");
      Click(editor, IDOK);
    });
    EXPECT_TRUE(opened);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"erin"}));
  EXPECT_EQ(StoredAccount("erin").fullName, "Erin E");

  // a live session of a user the store does not know: Edit and Suspend do nothing
  HeldFlags ghost({"h-3-T-ghost.FLG"});
  ASSERT_TRUE(ghost.held);
  MessageBoxRecorder boxes;
  Drive([&](HWND dlg) {
    LRESULT i = SendDlgItemMessageA(dlg, IDC_SMPPCLIENTS_LIST, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "ghost\t");
    ASSERT_NE(i, LB_ERR);
    SendDlgItemMessageA(dlg, IDC_SMPPCLIENTS_LIST, LB_SETCURSEL, (WPARAM)i, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_SMPPCLIENTS_LIST, LBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dlg, IDC_SMPPCLIENTS_LIST));
    EXPECT_EQ(GetText(dlg, IDC_SMPPCLIENTS_DETAIL), "0 messages sent this month\r\n\r\nConnections:\r\nh - 1 transceiver\r\n");
    Click(dlg, IDC_SMPPCLIENTS_SUSPEND);
    Click(dlg, IDOK);
  });
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_FALSE(PathExists(tarvex::UsersDir() + "ghost"));
}

TEST(UserStatsDialog, ConnectionLinesWithTheLastOneSelected) {
  tarvex::test::PrepareOnce();
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string y = std::to_string(now.wYear);
  std::string path = tarvex::PrivateDataDir() + "SMPP - host-2775-" + y + ".CTR";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  std::string bytes = std::string(4, '\0') + "\x02" + std::string(3, '\0') + "\x05";  // 2 and 3 January
  DWORD put = 0;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(f);
  bool opened = DriveModal([] { tarvex::users::OpenConnectionStats(nullptr, "SMPP - host:2775"); }, "Statistics",
                           [&](HWND dlg) {
                             EXPECT_EQ(ListItems(dlg, IDC_USERSTATS_LIST),
                                       (std::vector<std::string>{"January 2, " + y + "\t2 messages",
                                                                 "January 3, " + y + "\t5 messages",
                                                                 "   TOTAL - January " + y + "\t7 messages"}));
                             EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_USERSTATS_LIST, LB_GETCURSEL, 0, 0), 2);
                             SaveWindowShot(dlg, "dialog-userstats");
                             Click(dlg, IDOK);
                           });
  EXPECT_TRUE(opened);
  DeleteFileA(path.c_str());
}
}  // namespace
