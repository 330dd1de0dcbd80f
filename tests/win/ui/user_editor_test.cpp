// The "Edit User" dialog driven through its real template: the record it
// builds byte for byte, its enabling rules, limits, credits, routing and
// the name checks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "contracts/userstore.h"
#include "dialogs/DIALOG_USERINFO.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/user_accounts.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_shot.h"
#include "users/credit.h"
#include "users/dialog_userinfo.h"
#include "win/config.h"

namespace {
using namespace tarvex::test;
using tarvex::users::UserRecord;

// Reports whether the dialog's control `id` accepts input, which is how the enabling rules below
// are checked.
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// Fixture that keeps one user store handle open across every Edit call of a test and closes it in
// TearDown; record_ holds the bytes the editor works on in place and, after OK, the bytes it
// built.
class UserEditor : public ::testing::Test {
 protected:
  void TearDown() override {
    if (store_) SMSCloseUserFile(store_);
  }
  // Opens the editor on `r`; `act` runs on the dialog. Returns the dialog's answer.
  bool Edit(const UserRecord& r, const std::function<void(HWND)>& act) {
    // The store is opened on the first Edit only, so a test that calls Edit several times reuses
    // one handle.
    if (!store_) SMSOpenUserFile(&store_, GENERIC_READ | GENERIC_WRITE);
    std::string bytes = tarvex::users::EncodeUserRecord(r);
    // Copies exactly USER_RECORD_SIZE bytes of the encoded record into the buffer the editor
    // edits.
    std::memcpy(record_, bytes.data(), sizeof record_);
    bool ok = false;
    // DriveModal runs the modal editor and calls `act` on the window titled "Edit User"; `ok` is
    // the editor's answer, true after OK and false after Cancel as these tests use it.
    bool opened = DriveModal([&] { ok = tarvex::users::EditUserRecord(nullptr, store_, record_); }, "Edit User", act);
    EXPECT_TRUE(opened);
    return ok;
  }
  std::string Result() const { return std::string(record_, sizeof record_); }
  UserRecord ResultRecord() const { return tarvex::users::DecodeUserRecord(Result()); }
  HANDLE store_ = nullptr;
  char record_[USER_RECORD_SIZE] = {};
};

// Both account-wide defaults are present, which is what lets the default-limits box be used (see
// DefaultLimits).
const char kLimits[] = "[PELDOR]\r\nDefaultMsgLimitPerDay=50\r\nDefaultMsgLimitPerMonth=1000\r\n";

TEST_F(UserEditor, EveryFieldLandsAtItsOffset) {
  FreshUsers(kLimits);
  ASSERT_TRUE(Edit(UserRecord{}, [](HWND dlg) {
    SetText(dlg, IDC_USERINFO_NAME, "alice");
    SetText(dlg, IDC_USERINFO_PASSWORD, "pw");
    SetText(dlg, IDC_USERINFO_FULLNAME, "Alice Liddell");
    SetCheck(dlg, IDC_USERINFO_WEB, true);
    SendDlgItemMessageA(dlg, IDC_USERINFO_WEBMENU, CB_SETCURSEL, 3, 0);
    SetCheck(dlg, IDC_USERINFO_ADMIN, true);
    SetCheck(dlg, IDC_USERINFO_SMPP, true);
    SetCheck(dlg, IDC_USERINFO_SPEED, true);
    SetText(dlg, IDC_USERINFO_SPEEDVALUE, "10/60");
    SetCheck(dlg, IDC_USERINFO_SMTP, true);
    SetCheck(dlg, IDC_USERINFO_ACCEPT, true);
    SetText(dlg, IDC_USERINFO_RECIPIENTS, "+4411");
    // Clearing the default-limits box is what lets the typed daily and monthly limits reach the
    // record.
    SetCheck(dlg, IDC_USERINFO_DEFAULTLIMITS, false);
    SetText(dlg, IDC_USERINFO_DAILY, "100");
    SetText(dlg, IDC_USERINFO_MONTHLY, "16909060");
    SetText(dlg, IDC_USERINFO_IP, "10.0.0.1");
    SetText(dlg, IDC_USERINFO_SENDER, "ACME");
    SaveWindowShot(dlg, "dialog-userinfo");
    Click(dlg, IDOK);
  }));
  // The whole record as the editor must write it: zero bytes everywhere except the fields put
  // below, so the comparison also needs USER_RECORD_SIZE to be 522.
  std::string expected(522, '\0');
  auto put = [&](size_t at, const std::string& s) { std::memcpy(expected.data() + at, s.data(), s.size()); };
  put(0, "alice");
  put(51, "pw");
  put(102, "Alice Liddell");
  put(203, std::string("\0\x01\x01", 3));
  // The daily and monthly limits, four bytes each, least significant first: 100 is 0x64, and
  // 16909060 is 0x01020304, which gives the bytes 04 03 02 01.
  put(206, std::string("\x64\0\0\0\x04\x03\x02\x01", 8));
  put(225, "10.0.0.1");
  put(276, "ACME");
  put(409, "10/60");
  put(419, std::string("\xB3j\x01", 3));
  EXPECT_EQ(Result(), expected);
  // The recipients list is not part of the record; it goes to the INI under the user's name.
  EXPECT_EQ(IniValue("Inbound SMS Routing", "alice"), "+4411");
}

TEST_F(UserEditor, CancelLeavesTheRecord) {
  FreshUsers(kLimits);
  UserRecord r;
  r.name = "bob";
  EXPECT_FALSE(Edit(r, [](HWND dlg) {
    SetText(dlg, IDC_USERINFO_NAME, "robert");
    Click(dlg, IDCANCEL);
  }));
  // Cancel writes nothing back, so the buffer still holds the encoded input.
  EXPECT_EQ(Result(), tarvex::users::EncodeUserRecord(r));
}

TEST_F(UserEditor, DefaultLimits) {
  struct Case {
    const char* ini;
    uint32_t daily, monthly;
    bool box, boxEnabled;
  } cases[] = {
      {kLimits, 100, 0, true, true},  // one limit 0: the defaults apply
      {kLimits, 100, 200, false, true},
      {"[PELDOR]\r\nDefaultMsgLimitPerDay=50\r\n", 100, 200, true, false},  // account-wide limits off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    FreshUsers(c.ini);
    UserRecord r;
    r.name = "u";
    r.dailyLimit = c.daily;
    r.monthlyLimit = c.monthly;
    ASSERT_TRUE(Edit(r, [&](HWND dlg) {
      EXPECT_EQ(Checked(dlg, IDC_USERINFO_DEFAULTLIMITS), c.box);
      EXPECT_EQ(Enabled(dlg, IDC_USERINFO_DEFAULTLIMITS), c.boxEnabled);
      EXPECT_EQ(Enabled(dlg, IDC_USERINFO_DAILY), !c.box);
      EXPECT_EQ(Enabled(dlg, IDC_USERINFO_MONTHLY_LABEL), !c.box);
      EXPECT_EQ(GetText(dlg, IDC_USERINFO_DAILY), "100");
      Click(dlg, IDOK);
    }));
    // With the box checked both limits are stored as 0, whatever the record held.
    EXPECT_EQ(ResultRecord().dailyLimit, c.box ? 0u : c.daily);
    EXPECT_EQ(ResultRecord().monthlyLimit, c.box ? 0u : c.monthly);
  }
}

TEST_F(UserEditor, CreditsAddSubtractAndSwitchOff) {
  FreshUsers(kLimits);
  WriteUserFile("cat", "SMS.CTR", std::string("\x19\0\0\0", 4));  // 25 credits, older form
  UserRecord r;
  r.name = "cat";
  std::string ctr = tarvex::UsersDir() + "cat\\SMS.CTR";
  struct Step {
    const char* add;
    const char* shown;
    int64_t after;
  } steps[] = {{"2.5", "25 credits", 27500}, {"-1", "27.5 credits", 26500}, {"-100", "26.5 credits", 0}};
  for (const Step& s : steps) {
    ASSERT_TRUE(Edit(r, [&](HWND dlg) {
      EXPECT_TRUE(Checked(dlg, IDC_USERINFO_CREDIT));
      EXPECT_TRUE(Enabled(dlg, IDC_USERINFO_ADD));
      EXPECT_EQ(GetText(dlg, IDC_USERINFO_BALANCE), s.shown);
      SetText(dlg, IDC_USERINFO_ADD, s.add);
      Click(dlg, IDOK);
    }));
    EXPECT_EQ(ReadFileOr(ctr), tarvex::users::CreditToBytes(s.after)) << s.add;
  }
  ASSERT_TRUE(Edit(r, [](HWND dlg) {
    // Switching credits off disables the amount field and, on OK, removes SMS.CTR.
    SetCheck(dlg, IDC_USERINFO_CREDIT, false);
    EXPECT_FALSE(Enabled(dlg, IDC_USERINFO_ADD));
    Click(dlg, IDOK);
  }));
  EXPECT_EQ(ReadFileOr(ctr), "<missing>");
  ASSERT_TRUE(Edit(r, [](HWND dlg) {
    // With the counter file gone the box opens clear and no balance is shown.
    EXPECT_FALSE(Checked(dlg, IDC_USERINFO_CREDIT));
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_BALANCE), "");
    SetCheck(dlg, IDC_USERINFO_CREDIT, true);
    Click(dlg, IDOK);
  }));
  EXPECT_EQ(ReadFileOr(ctr), "");  // switched on with a balance of 0
}

TEST_F(UserEditor, NameTakenByAnotherUserInAnyCase) {
  FreshUsers(kLimits);
  // "Bob" is stored with a capital letter; typing "bob" for dave must still collide.
  ASSERT_TRUE(AddAccount(Account("Bob")));
  ASSERT_TRUE(AddAccount(Account("dave")));
  MessageBoxRecorder boxes;
  UserRecord r;
  r.name = "dave";
  EXPECT_TRUE(Edit(r, [](HWND dlg) {
    SetText(dlg, IDC_USERINFO_NAME, "bob");
    Click(dlg, IDOK);
    // A refused name keeps the dialog open and puts the focus back in the name field.
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_USERINFO_NAME));
    SetText(dlg, IDC_USERINFO_NAME, "DAVE");  // its own name in another case
    Click(dlg, IDOK);
  }));
  // Only the first OK produced a box; "DAVE" is accepted because it matches the record being
  // edited.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "User bob is already defined.");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(ResultRecord().name, "DAVE");
}

TEST_F(UserEditor, SpeedLimitAndAdminRules) {
  struct Case {
    const char* speed;
    bool web, admin;
    const char* storedSpeed;
    bool storedAdmin;
  } cases[] = {{"x/5", true, true, "", true}, {"10/60", false, true, "10/60", false}};
  for (const Case& c : cases) {
    FreshUsers(kLimits);
    UserRecord r;
    r.name = "sam";
    r.smppLogin = true;
    ASSERT_TRUE(Edit(r, [&](HWND dlg) {
      // The speed box needs SMPP login; its value field stays disabled until the box is checked.
      EXPECT_TRUE(Enabled(dlg, IDC_USERINFO_SPEED));
      EXPECT_FALSE(Enabled(dlg, IDC_USERINFO_SPEEDVALUE));
      SetCheck(dlg, IDC_USERINFO_SPEED, true);
      EXPECT_TRUE(Enabled(dlg, IDC_USERINFO_SPEEDVALUE));
      SetText(dlg, IDC_USERINFO_SPEEDVALUE, c.speed);
      SetCheck(dlg, IDC_USERINFO_WEB, true);
      SetCheck(dlg, IDC_USERINFO_ADMIN, c.admin);
      SetCheck(dlg, IDC_USERINFO_WEB, c.web);
      EXPECT_EQ(Enabled(dlg, IDC_USERINFO_ADMIN), c.web);
      EXPECT_EQ(Enabled(dlg, IDC_USERINFO_WEBMENU), c.web);
      Click(dlg, IDOK);
    }));
    EXPECT_EQ(ResultRecord().speedLimit, c.storedSpeed);
    EXPECT_EQ(ResultRecord().admin, c.storedAdmin);
    // The admin flag sits at offset 420, as 'j' when set and zero otherwise.
    EXPECT_EQ(Result()[420], c.storedAdmin ? 'j' : '\0');
  }
}

// Builds a comma-separated list of over 30000 characters, so loading and showing the routing value
// needs far more than a short buffer.
std::string LongRecipientList() {
  std::string list;
  for (int i = 0; list.size() < 30000; ++i) list += (i ? ", +4479" : "+4479") + std::to_string(10000000 + i);
  return list;
}

TEST_F(UserEditor, RoutingValueFollowsAcceptReceived) {
  FreshUsers(std::string(kLimits) + "[Inbound SMS Routing]\r\nrex=" + LongRecipientList() + "\r\n");
  UserRecord r;
  r.name = "rex";
  r.smppLogin = true;
  ASSERT_TRUE(Edit(r, [](HWND dlg) {
    EXPECT_TRUE(Checked(dlg, IDC_USERINFO_ACCEPT));
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_RECIPIENTS), LongRecipientList());
    // Unchecking Accept disables the recipients field and, on OK, deletes the routing key and
    // stores acceptReceived as false.
    SetCheck(dlg, IDC_USERINFO_ACCEPT, false);
    EXPECT_FALSE(Enabled(dlg, IDC_USERINFO_RECIPIENTS));
    Click(dlg, IDOK);
  }));
  EXPECT_FALSE(IniHasKey("Inbound SMS Routing", "rex"));
  EXPECT_FALSE(ResultRecord().acceptReceived);
  // without SMPP login the stored list is not loaded
  WriteIni(std::string(kLimits) + "[Inbound SMS Routing]\r\nrex=+1\r\n");
  r.smppLogin = false;
  r.acceptReceived = true;
  ASSERT_TRUE(Edit(r, [](HWND dlg) {
    EXPECT_TRUE(Checked(dlg, IDC_USERINFO_ACCEPT));
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_RECIPIENTS), "");
    // Without SMPP login the speed box is disabled as well.
    EXPECT_FALSE(Enabled(dlg, IDC_USERINFO_SPEED));
    Click(dlg, IDOK);
  }));
  EXPECT_FALSE(IniHasKey("Inbound SMS Routing", "rex"));  // an empty field deletes the key
}

TEST_F(UserEditor, QuotaCountsBesideTheLimits) {
  FreshUsers(kLimits);
  SYSTEMTIME now;
  GetLocalTime(&now);
  // 366 days of four-byte counters; only the low byte of each is set here.
  std::string counts(1464, '\0');
  // today's counter and another day of this month (or of the month before when today is the 1st)
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // Day of the year from 1: on 5 March of a leap year it is 59 + 5 + 1 = 65, so today's counter
  // starts at byte 256. Years divisible by 4 count as leap here.
  int day = kBefore[now.wMonth - 1] + now.wDay + (now.wMonth > 2 && now.wYear % 4 == 0 ? 1 : 0);
  counts[(size_t)(day - 1) * 4] = 4;
  // The other counter is yesterday, or on the 1st the 2nd of the month, so both fall in this month
  // and add up to 4 + 3 = 7.
  int other = now.wDay > 1 ? day - 1 : day + 1;
  counts[(size_t)(other - 1) * 4] = 3;
  // The quota file is named after the current year.
  WriteUserFile("quin", std::to_string(now.wYear) + ".QTA", counts);
  UserRecord r;
  r.name = "quin";
  EXPECT_FALSE(Edit(r, [](HWND dlg) {
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_TODAY), "4 today");
    EXPECT_EQ(GetText(dlg, IDC_USERINFO_THISMONTH), "7 this month");
    Click(dlg, IDCANCEL);
  }));
}
}  // namespace
