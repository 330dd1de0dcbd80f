// The SMS Users page in a real property sheet: the legacy web login, the
// limit and queue settings, rename and delete with the users' directories,
// type-ahead, and names that must never touch anything outside the users
// directory.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <memory>

#include "base/scramble.h"
#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_SMSUSERS.h"
#include "dialogs/DIALOG_USERINFO.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/test_sheet.h"
#include "tests/support/user_accounts.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_shot.h"
#include "users/credit.h"
#include "users/dialog_smsusers.h"
#include "win/config.h"
#include "win/page.h"

namespace {
using namespace tarvex::test;
using tarvex::UsersDir;

// Fixture holding a live property sheet with the users page first and the debug page second; page_
// is the users page, and resetting sheet_ destroys both.
class UsersPage : public ::testing::Test {
 protected:
  void Open() {
    sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
        {"DIALOG_SMSUSERS", tarvex::UsersPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
    page_ = sheet_->Page(0);
    ASSERT_NE(page_, nullptr);
    // Cleared after the sheet is built, so only edits made by the test count as unsaved changes.
    tarvex::SetUnsavedChanges(false);
  }
  HWND List() { return GetDlgItem(page_, IDC_SMSUSERS_LIST); }
  int Count() { return (int)SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0); }
  // Text of one cell: column 0 is the user name and column 1 the full name, as the tests read
  // them; longer text is cut to the 600-byte buffer.
  std::string Cell(int item, int column) {
    char buf[600] = {};
    LVITEMA it = {};
    it.iSubItem = column;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(List(), LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&it);
    return buf;
  }
  void SelectOnly(std::initializer_list<int> items) {
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 applies the cleared state to every item, dropping both selection and focus, so the
    // selection below starts from none.
    SendMessageA(List(), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    for (int i : items) {
      LVITEMA it = {};
      // Selects without focusing, so the tests can set the focus on their own.
      it.stateMask = it.state = LVIS_SELECTED;
      SendMessageA(List(), LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&it);
    }
  }
  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
};

TEST_F(UsersPage, LegacyWebLoginBecomesTheFirstUser) {
  // The stored password is scrambled; the migration must unscramble it back to "s3cret".
  FreshUsers("[PELDOR]\r\nWebUserName=webadmin\r\nWebPass=" + tarvex::Scramble("pivoxel", "s3cret") +
             "\r\nWebPort=80\r\n");
  Open();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Cell(0, 0), "webadmin");
  EXPECT_EQ(Cell(0, 1), "webadmin");
  // The legacy login becomes an account whose full name is its login name, with web login allowed.
  tarvex::users::UserRecord r = StoredAccount("webadmin");
  EXPECT_EQ(r.password, "s3cret");
  EXPECT_EQ(r.fullName, "webadmin");
  EXPECT_FALSE(r.webLoginDisabled);
  // The migration removes the legacy name and password keys but keeps the port.
  EXPECT_FALSE(IniHasKey("PELDOR", "WebUserName"));
  EXPECT_FALSE(IniHasKey("PELDOR", "WebPass"));
  EXPECT_EQ(IniValue("PELDOR", "WebPort"), "80");
  // The migrated user is both selected and focused.
  EXPECT_EQ(SendMessageA(List(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED | LVNI_FOCUSED), 0);

  // a store that already holds users is left as it is
  sheet_.reset();
  WriteIni("[PELDOR]\r\nWebUserName=other\r\nWebPass=ABKL\r\n");
  // Open builds a fresh page, which runs the migration check again against the new INI.
  Open();
  // "other" is not added, and its legacy key survives.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"webadmin"}));
  EXPECT_TRUE(IniHasKey("PELDOR", "WebUserName"));
}

TEST_F(UsersPage, EmptyStoreWithoutLegacyLoginStaysEmpty) {
  // A password without a login name is not migrated and is left in place.
  FreshUsers("[PELDOR]\r\nWebPass=ABKL\r\n");
  Open();
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_TRUE(IniHasKey("PELDOR", "WebPass"));
}

TEST_F(UsersPage, LimitsAndQueueSettingsLoadAndApply) {
  struct Case {
    const char* ini;
    bool limits;
    const char *day, *month;
    bool queues;
    const char* threshold;
    // after Apply, untouched
    const char *dayAfter, *monthAfter, *queuesAfter, *thresholdAfter;
  } cases[] = {
      {"DefaultMsgLimitPerDay=10\r\nDefaultMsgLimitPerMonth=200\r\nUserQueueThreshold=50\r\n", true, "10", "200",
       true, "50", "10", "200", "Yes", "50"},
      {"DefaultMsgLimitPerDay=10\r\n", false, "10", "", true, "Default", "", "", "Yes", ""},  // one key only
      {"DefaultMsgLimitPerMonth=7\r\nSeparateUserQueues=No\r\nUserQueueThreshold=0\r\n", false, "", "7", false,
       "Default", "", "", "No", ""},
      {"UserQueueThreshold=0\r\n", false, "", "", true, "Default", "", "", "Yes", ""},  // 0 is not written back
  };
  // Rules the cases show: the limits box is checked only when both defaults are present, and with
  // it clear Apply removes both keys even if one was stored; a threshold of 0 or none shows
  // "Default" and is then not written; SeparateUserQueues is written in every case, Yes when
  // absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    FreshUsers(std::string("[PELDOR]\r\n") + c.ini);
    Open();
    EXPECT_EQ(Checked(page_, IDC_SMSUSERS_LIMITS), c.limits);
    EXPECT_EQ(GetText(page_, IDC_SMSUSERS_DAY), c.day);
    EXPECT_EQ(GetText(page_, IDC_SMSUSERS_MONTH), c.month);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, IDC_SMSUSERS_DAY)) != FALSE, c.limits);
    EXPECT_EQ(Checked(page_, IDC_SMSUSERS_QUEUES), c.queues);
    EXPECT_EQ(GetText(page_, IDC_SMSUSERS_THRESHOLD), c.threshold);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, IDC_SMSUSERS_THRESHOLD)) != FALSE, c.queues);
    EXPECT_FALSE(tarvex::UnsavedChanges()) << "filling the page is no change";
    // Apply goes through the sheet to the page; ASSERT stops the loop if the page refuses.
    ASSERT_TRUE(sheet_->Apply());
    EXPECT_EQ(IniValue("PELDOR", "DefaultMsgLimitPerDay"), c.dayAfter);
    EXPECT_EQ(IniValue("PELDOR", "DefaultMsgLimitPerMonth"), c.monthAfter);
    EXPECT_EQ(IniValue("PELDOR", "SeparateUserQueues"), c.queuesAfter);
    EXPECT_EQ(IniValue("PELDOR", "UserQueueThreshold"), c.thresholdAfter);
    // The sheet is destroyed before the next case rewrites the INI.
    sheet_.reset();
  }
}

TEST_F(UsersPage, SettingsAreWrittenOnlyOnApply) {
  FreshUsers();
  Open();
  // Checking the box marks a change at once, before Apply.
  SetCheck(page_, IDC_SMSUSERS_LIMITS, true);
  EXPECT_TRUE(tarvex::UnsavedChanges());
  SetText(page_, IDC_SMSUSERS_DAY, "25");
  // "abc" is not a number, so Apply writes no monthly key; "Default" likewise writes no threshold.
  SetText(page_, IDC_SMSUSERS_MONTH, "abc");
  SetText(page_, IDC_SMSUSERS_THRESHOLD, "Default");
  // Typed values do not reach the INI until Apply.
  EXPECT_FALSE(IniHasKey("PELDOR", "DefaultMsgLimitPerDay"));
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniValue("PELDOR", "DefaultMsgLimitPerDay"), "25");
  EXPECT_FALSE(IniHasKey("PELDOR", "DefaultMsgLimitPerMonth"));
  EXPECT_FALSE(IniHasKey("PELDOR", "UserQueueThreshold"));
  EXPECT_FALSE(tarvex::UnsavedChanges());
}

TEST_F(UsersPage, RenameCarriesTheDirectoryAndDropsTheOldRoutingKey) {
  // Both users have routing keys; only the renamed user's key should go.
  FreshUsers("[PELDOR]\r\n[Inbound SMS Routing]\r\nalice=+4411\r\nbob=+4422\r\n");
  ASSERT_TRUE(AddAccount(Account("alice").Full("Alice")));
  ASSERT_TRUE(AddAccount(Account("bob")));
  // The files in alice's directory must move with the rename, byte for byte.
  WriteUserFile("alice", "SMS.CTR", tarvex::users::CreditToBytes(4000));
  WriteUserFile("alice", "2026.QTA", "q");
  Open();
  SelectOnly({0});
  // Edit opens the editor modally for the selected user, and the rename happens inside it.
  bool opened = DriveModal([&] { Click(page_, IDC_SMSUSERS_EDIT); }, "Edit User", [](HWND dlg) {
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_NAME), "alice");
    SetText(dlg, IDC_USERINFO_NAME, "alicia");
    Click(dlg, IDOK);
  });
  ASSERT_TRUE(opened);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"alicia", "bob"}));
  EXPECT_EQ(StoredAccount("alicia").fullName, "Alice");
  // The old directory is gone, not left behind as a copy.
  EXPECT_FALSE(PathExists(UsersDir() + "alice"));
  EXPECT_EQ(ReadFileOr(UsersDir() + "alicia\\SMS.CTR"), tarvex::users::CreditToBytes(4000));
  EXPECT_EQ(ReadFileOr(UsersDir() + "alicia\\2026.QTA"), "q");
  // The old name's routing key is removed; bob's keeps its value.
  EXPECT_FALSE(IniHasKey("Inbound SMS Routing", "alice"));
  EXPECT_EQ(IniValue("Inbound SMS Routing", "bob"), "+4422");
  EXPECT_EQ(Count(), 2);
  // The list is refilled from the store after the edit.
  EXPECT_EQ(Cell(0, 0), "alicia");
}

TEST_F(UsersPage, DeletingThreeUsersAsksOnceAndRemovesTheirDirectories) {
  FreshUsers("[PELDOR]\r\n[Inbound SMS Routing]\r\nann=1\r\nben=2\r\ncat=3\r\ndan=4\r\n");
  for (const char* n : {"ann", "ben", "cat", "dan"}) {
    ASSERT_TRUE(AddAccount(Account(n)));
    // Writing an empty counter file gives each user a directory.
    WriteUserFile(n, "SMS.CTR", "");
  }
  Open();
  MessageBoxRecorder boxes;
  // The first answer is No: one question covers all three users, and nothing is deleted.
  boxes.Answer(IDNO);
  // Rows 0, 1 and 3 are ann, ben and dan; cat at row 2 stays.
  SelectOnly({0, 1, 3});
  Click(page_, IDC_SMSUSERS_DELETE);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Delete 3 users?");
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(StoredNames().size(), 4u);

  boxes.Answer(IDYES);
  // Answered Yes, the same selection removes the three accounts, their directories and their
  // routing keys.
  Click(page_, IDC_SMSUSERS_DELETE);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"cat"}));
  for (const char* n : {"ann", "ben", "dan"}) {
    EXPECT_FALSE(PathExists(UsersDir() + n)) << n;
    EXPECT_FALSE(IniHasKey("Inbound SMS Routing", n)) << n;
  }
  EXPECT_TRUE(PathExists(UsersDir() + "cat\\SMS.CTR"));
  EXPECT_EQ(IniValue("Inbound SMS Routing", "cat"), "3");
  EXPECT_EQ(Count(), 1);

  // the Delete key on the list asks for one user
  boxes.calls.clear();
  boxes.Answer(IDYES);
  SelectOnly({0});
  SetFocus(List());
  // The key goes straight to the list control, as a key press on the list would.
  SendMessageA(List(), WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  // A single user gets the singular question.
  EXPECT_EQ(boxes.calls[0].text, "Delete User?");
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_EQ(Count(), 0);
}

TEST_F(UsersPage, RecordsWithUnsafeNamesAreDeletedWithoutTouchingTheirPaths) {
  FreshUsers();
  // stored before names were checked
  std::string data = tarvex::ProgramDataDir();
  CreateDirectoryA((data + "x").c_str(), nullptr);
  HANDLE f = CreateFileA((data + "x\\keep.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(f);
  // Names that, joined to the users directory, climb out of it (".." and "..\\x"), end in a dot
  // that Windows path handling drops, or name the CON device.
  for (const char* bad : {"..", "..\\x", "x.", "CON"}) {
    tarvex::users::UserRecord r;
    r.name = bad;
    // AddRawAccount stores the encoded record without the name checks the editor applies.
    ASSERT_TRUE(AddRawAccount(tarvex::users::EncodeUserRecord(r))) << bad;
  }
  ASSERT_TRUE(AddAccount(Account("zed")));
  WriteUserFile("zed", "SMS.CTR", "");
  Open();
  ASSERT_EQ(Count(), 5);
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  // The four unsafe records are the first four rows; zed is the fifth.
  SelectOnly({0, 1, 2, 3});
  Click(page_, IDC_SMSUSERS_DELETE);
  EXPECT_EQ(boxes.calls.at(0).text, "Delete 4 users?");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"zed"}));
  // None of these paths may be touched: the outside file, zed's files, the store's data or journal
  // file, and the INI.
  EXPECT_TRUE(PathExists(data + "x\\keep.txt"));
  EXPECT_TRUE(PathExists(UsersDir() + "zed\\SMS.CTR"));
  EXPECT_TRUE(PathExists(UsersDir() + "USERSTORE.DAT") || PathExists(UsersDir() + "USERSTORE.JNL"));
  EXPECT_TRUE(PathExists(tarvex::App().iniPath));
  // Removes the file and directory made above.
  DeleteFileA((data + "x\\keep.txt").c_str());
  RemoveDirectoryA((data + "x").c_str());
}

TEST_F(UsersPage, UnsafeNamesAreRefusedByTheEditor) {
  FreshUsers();
  Open();
  MessageBoxRecorder boxes;
  // Relative climbs, separators, a drive path, a trailing dot, and device names with or without an
  // extension.
  const char* bad[] = {"..", "..\\x", "a/b", "C:\\x", "trail.", "CON", "nul.txt", "COM1"};
  bool opened = DriveModal([&] { Click(page_, IDC_SMSUSERS_ADD); }, "Edit User", [&](HWND dlg) {
    for (const char* name : bad) {
      SetText(dlg, IDC_USERINFO_NAME, name);
      // Each refusal keeps the editor open, so the whole loop runs in one dialog.
      Click(dlg, IDOK);
      EXPECT_TRUE(IsWindowVisible(dlg)) << name;
    }
    // An empty name gets its own message; the dialog is then cancelled.
    SetText(dlg, IDC_USERINFO_NAME, "");
    Click(dlg, IDOK);
    Click(dlg, IDCANCEL);
  });
  ASSERT_TRUE(opened);
  // One box per bad name plus one for the empty name.
  ASSERT_EQ(boxes.calls.size(), std::size(bad) + 1);
  for (size_t i = 0; i < std::size(bad); ++i) {
    // rfind from position 0 checks that the text starts with the message, allowing more text after
    // it.
    EXPECT_EQ(boxes.calls[i].text.rfind("User name " + std::string(bad[i]) + " cannot be used.", 0), 0u)
        << boxes.calls[i].text;
    EXPECT_EQ(boxes.calls[i].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  }
  EXPECT_EQ(boxes.calls.back().text, "Field is required!");
  EXPECT_TRUE(StoredNames().empty());
  // No directory was created for "..\\x".
  EXPECT_FALSE(PathExists(tarvex::ProgramDataDir() + "x"));
}

TEST_F(UsersPage, AddInsertsTheUserAndTypeAheadFindsIt) {
  FreshUsers();
  // Forty accounts, user100 to user139, each with a full name.
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(AddAccount(Account("user" + std::to_string(100 + i)).Full("User number " + std::to_string(100 + i))));
  Open();
  bool opened = DriveModal([&] { Click(page_, IDC_SMSUSERS_ADD); }, "Edit User", [](HWND dlg) {
    SetText(dlg, IDC_USERINFO_NAME, "Zoe");
    SetText(dlg, IDC_USERINFO_FULLNAME, "Zoe Z");
    Click(dlg, IDOK);
  });
  ASSERT_TRUE(opened);
  EXPECT_EQ(Count(), 41);
  // The new user is added as the last row, index 40.
  EXPECT_EQ(Cell(40, 0), "Zoe");
  EXPECT_EQ(Cell(40, 1), "Zoe Z");
  LVFINDINFOA find = {};
  // A partial string search from the start of the list, as type-ahead does; "USER13" finds user130
  // at index 30, so the match ignores case.
  find.flags = LVFI_PARTIAL | LVFI_STRING;
  find.psz = "USER13";
  EXPECT_EQ(SendMessageA(List(), LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), 30);
  find.psz = "nobody";
  EXPECT_EQ(SendMessageA(List(), LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), -1);
  EXPECT_EQ(Cell(30, 0), "user130");
  SaveWindowShot(sheet_->sheet(), "dialog-smsusers");

  // Insert on the list opens the editor for a new user
  bool again = DriveModal([&] { SendMessageA(List(), WM_KEYDOWN, VK_INSERT, 0); }, "Edit User", [](HWND dlg) {
    // Insert starts a new user, so the name field opens empty.
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_NAME), "");
    Click(dlg, IDCANCEL);
  });
  EXPECT_TRUE(again);
  // Cancel adds no row.
  EXPECT_EQ(Count(), 41);
}
// The page finds the selection through the focused item when it can; the
// focus alone never decides which user is edited, and an add leaves only
// the new user selected.
TEST_F(UsersPage, EditTakesTheFirstSelectedUserWhereverTheFocusIs) {
  FreshUsers();
  for (const char* n : {"ann", "ben", "cat", "dan", "eve"}) ASSERT_TRUE(AddAccount(Account(n)));
  Open();
  // Moves the focus to one item without changing any selection.
  auto focus = [&](int item) {
    LVITEMA it = {};
    it.stateMask = it.state = LVIS_FOCUSED;
    SendMessageA(List(), LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&it);
  };
  // Opens the editor with the Edit button and returns the name it shows, cancelling so nothing
  // changes.
  auto editedName = [&] {
    std::string name;
    bool opened = DriveModal([&] { Click(page_, IDC_SMSUSERS_EDIT); }, "Edit User", [&](HWND dlg) {
      name = GetText(dlg, IDC_USERINFO_NAME);
      Click(dlg, IDCANCEL);
    });
    EXPECT_TRUE(opened);
    return name;
  };
  struct Case {
    std::initializer_list<int> selected;
    int focused;
    const char* edited;
  } cases[] = {
      {{3}, 1, "dan"},     // one selected, the focus on another user
      {{3}, 3, "dan"},     // one selected and focused
      {{1, 3}, 3, "ben"},  // several: the first in list order, not the focused one
      {{2, 4}, 0, "cat"},
  };
  // Each case selects, then moves the focus, then reads which user Edit opens: the single selected
  // user, or the first selected in list order when there are several.
  for (const Case& c : cases) {
    SelectOnly(c.selected);
    focus(c.focused);
    EXPECT_EQ(editedName(), c.edited) << "focus on " << c.focused;
  }

  // Two users selected and the focus on cat before the add.
  SelectOnly({0, 2});
  focus(2);
  bool opened = DriveModal([&] { Click(page_, IDC_SMSUSERS_ADD); }, "Edit User", [](HWND dlg) {
    SetText(dlg, IDC_USERINFO_NAME, "bob");
    Click(dlg, IDOK);
  });
  ASSERT_TRUE(opened);
  ASSERT_EQ(Count(), 6);
  // After the add only the new user is selected and focused, and it sits at index 2, between ben
  // and cat.
  EXPECT_EQ(SendMessageA(List(), LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(List(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageA(List(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 2);
  EXPECT_EQ(Cell(2, 0), "bob");

  // a delete of the focused user selects the one that took its place
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  // Delete acts on the selection, which is bob alone, and asks once.
  Click(page_, IDC_SMSUSERS_DELETE);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"ann", "ben", "cat", "dan", "eve"}));
  EXPECT_EQ(SendMessageA(List(), LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(List(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED | LVNI_FOCUSED), 2);
  EXPECT_EQ(Cell(2, 0), "cat");
}
}  // namespace
