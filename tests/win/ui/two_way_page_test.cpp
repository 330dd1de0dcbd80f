// The 2-Way page on a modeless sheet of its own: the command table, its
// checks and its dense rewrite, the MMS and PHP switches, the character sets
// from the registry.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/DIALOG_RECV.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "twoway/dialog_recv.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/page.h"
#include "win/shared_dialogs.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;
using Lines = std::vector<std::string>;

// Drives the 2-Way receive page through a single-page TestSheet built from TwoWayPageProc. Each
// scenario writes its INI text first and reads INI values back after the sheet closes. WithPage
// ties a scenario to one sheet lifetime, so assertions after it see only what Apply stored. The
// MessageBoxRecorder member captures every message box and hands out queued answers in order.
// Table lines are tab-joined prefix, command, Yes/No and an optional phone list. Environment saves
// and restores PHPRC and PATH around the php-cgi lookup cases.
constexpr char kReplace[] = "Replace existing command definition?";
// Expected when a command holds no replacement string and the returns box is off; the text is
// compared exactly, CRLF pairs included.
constexpr char kNeedsReplacement[] =
    "You must include one or more of the following replacement strings in the command to be executed:\r\n\r\n"
    "@@SENDER@@ - Will contain the phone number of the sender of the inbound SMS message\r\n"
    "@@SMS@@ - Will contain the text of the SMS message without the command prefix\r\n"
    "@@FULLSMS@@ - Will contain the complete text of the SMS message, including the command prefix";
// Expected when a mailto: command is added while the MMSC ini has an empty RelayHost, which SetUp
// writes before every test.
constexpr char kNoRelayHost[] =
    "Warning:  In order to activate the capability to direct received SMS messages to an e-mail address, an 'SMTP "
    "Relay Host' must be defined on the MMSC page of this configuration dialog, and the MMSC service must be "
    "activated.";
// Shown instead of kNoRelayHost once RelayHost is set, as in
// MailtoWithRelayHostAsksAboutTheMmscService.
constexpr char kMmscInactive[] =
    "Warning:  In order to activate the capability to direct received SMS messages to an e-mail address, the MMSC "
    "service must be activated.\r\n\r\nThe MMSC service may be configured and activated through the 'MMSC' page "
    "of this configuration dialog.";

// An entry typed into the fields below the table.
struct Entry {
  std::string prefix, command;
  // Drives IDC_RECV_RETURNS; when true, Add accepts a command without any replacement string.
  bool returns = false;
  // Becomes the optional fourth tab-separated field of the table line; empty leaves the line at
  // three fields.
  std::string phones;
};
// Sets all four fields, the check box included even when returns is false, so a state left by an
// earlier Edit is overwritten.
void Type(HWND page, const Entry& e) {
  SetText(page, IDC_RECV_PREFIX, e.prefix);
  SetText(page, IDC_RECV_COMMAND, e.command);
  SetCheck(page, IDC_RECV_RETURNS, e.returns);
  SetText(page, IDC_RECV_PHONES, e.phones);
}

class TwoWayPage : public ::testing::Test {
 protected:
  // Clears the unsaved flag and empties the MMSC RelayHost so every test starts alike; tests that
  // need a relay host write it after this.
  void SetUp() override {
    PrepareOnce();
    SetUnsavedChanges(false);
    IniWrite(App().mmscIniPath, "MMSC", "RelayHost", "");
  }
  // The sheet is destroyed when WithPage returns, so INI checks placed after the call see only
  // what act applied.
  void WithPage(const std::string& ini, const std::function<void(TestSheet&, HWND)>& act) {
    WriteIni(ini);
    TestSheet sheet({{"DIALOG_RECV", TwoWayPageProc}});
    // A fatal assertion here returns from WithPage only, so act is skipped but the calling test
    // goes on.
    ASSERT_NE(sheet.sheet(), nullptr);
    act(sheet, sheet.Page(0));
  }
  // Message texts in call order, so a whole sequence can be compared in one EXPECT_EQ.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const MessageBoxCall& c : boxes.calls) out.push_back(c.text);
    return out;
  }
  bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
  // Lives for the whole test: answers queued before WithPage are consumed by boxes shown inside
  // it, and calls must be cleared between loop cases.
  MessageBoxRecorder boxes;
};

TEST_F(TwoWayPage, StoredLinesLoadConvertedAndSorted) {
  WithPage(
      "[PELDOR]\r\nReceiveSMSCommand1=WEATHER\thttp://w.example/?q=@@SMS@@ No\r\n"
      "ReceiveSMSCommand2=ALPHA\thttp://a.example/@@SENDER@@\tYes\t+4917\r\n",
      [&](TestSheet&, HWND page) {
        // Key 1 separates its flag with a space and key 2 with a tab, yet both come out
        // tab-separated, and ALPHA sorts first although it was stored as key 2.
        EXPECT_EQ(ListItems(page, IDC_RECV_TABLE),
                  (Lines{"ALPHA\thttp://a.example/@@SENDER@@\tYes\t+4917", "WEATHER\thttp://w.example/?q=@@SMS@@\tNo"}));
        // Loading selects the first line.
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_RECV_TABLE, LB_GETCURSEL, 0, 0), 0);
        // Edit loads the converted line into the fields
        SendDlgItemMessageA(page, IDC_RECV_TABLE, LB_SETCURSEL, 1, 0);
        Click(page, IDC_RECV_EDIT);
        EXPECT_EQ(GetText(page, IDC_RECV_PREFIX), "WEATHER");
        EXPECT_EQ(GetText(page, IDC_RECV_COMMAND), "http://w.example/?q=@@SMS@@");
        EXPECT_FALSE(Checked(page, IDC_RECV_RETURNS));
        EXPECT_EQ(GetText(page, IDC_RECV_PHONES), "");
        // With no ReceiveSMS or ReceiveMMS keys, SMS is on and MMS off, which keeps the post URL
        // field disabled.
        EXPECT_TRUE(Checked(page, IDC_RECV_SMS));
        EXPECT_FALSE(Checked(page, IDC_RECV_MMS));
        EXPECT_FALSE(Enabled(page, IDC_RECV_POSTURL));
      });
  // Loading and Edit alone mark nothing as changed.
  EXPECT_FALSE(UnsavedChanges());
}

TEST_F(TwoWayPage, ApplyRewritesTheTableDenselyAndLeavesKey205) {
  WithPage(
      "[PELDOR]\r\nReceiveSMSCommand1=B\tb @@SMS@@\tNo\r\nReceiveSMSCommand3=A\ta @@SMS@@\tNo\r\n"
      "ReceiveSMSCommand205=C\tc @@SMS@@\tNo\r\n",
      [&](TestSheet& sheet, HWND page) {
        // Key 205 is not listed, while keys 201 and 202 in the next scenario are, so high indices
        // beyond the loaded range are left untouched.
        EXPECT_EQ(ListItems(page, IDC_RECV_TABLE), (Lines{"A\ta @@SMS@@\tNo", "B\tb @@SMS@@\tNo"}));
        EXPECT_TRUE(sheet.Apply());
      });
  // Apply renumbers from 1 in table order: A, stored as key 3, becomes key 1, and key 3 is
  // deleted.
  EXPECT_EQ(IniValue("PELDOR", "ReceiveSMSCommand1"), "A\ta @@SMS@@\tNo");
  EXPECT_EQ(IniValue("PELDOR", "ReceiveSMSCommand2"), "B\tb @@SMS@@\tNo");
  EXPECT_FALSE(IniHasKey("PELDOR", "ReceiveSMSCommand3"));
  // The unloaded key keeps its value through Apply.
  EXPECT_EQ(IniValue("PELDOR", "ReceiveSMSCommand205"), "C\tc @@SMS@@\tNo");

  // Removing lines deletes the keys that stood past the end.
  WithPage(
      "[PELDOR]\r\nReceiveSMSCommand1=A\ta @@SMS@@\tNo\r\nReceiveSMSCommand2=B\tb @@SMS@@\tNo\r\n"
      "ReceiveSMSCommand201=C\tc @@SMS@@\tNo\r\nReceiveSMSCommand202=D\td @@SMS@@\tNo\r\n",
      [&](TestSheet& sheet, HWND page) {
        EXPECT_EQ(ListItems(page, IDC_RECV_TABLE).size(), 4u);
        // Removing at index 0 three times drops A, B and C, leaving one line, D (4 minus 3).
        for (int i = 0; i < 3; ++i) {
          SendDlgItemMessageA(page, IDC_RECV_TABLE, LB_SETCURSEL, 0, 0);
          Click(page, IDC_RECV_REMOVE);
        }
        EXPECT_TRUE(UnsavedChanges());
        EXPECT_TRUE(sheet.Apply());
      });
  // D is written as key 1, and keys 2, 201 and 202, which held lines before, are all deleted.
  EXPECT_EQ(IniValue("PELDOR", "ReceiveSMSCommand1"), "D\td @@SMS@@\tNo");
  for (const char* k : {"ReceiveSMSCommand2", "ReceiveSMSCommand201", "ReceiveSMSCommand202"})
    EXPECT_FALSE(IniHasKey("PELDOR", k)) << k;
}

TEST_F(TwoWayPage, AddChecksInOrder) {
  std::string program = ProgramDirForTests() + "PELDORNT";  // found as PELDORNT.EXE
  struct Case {
    const char* name;
    Entry entry;
    // Replies for the message boxes, consumed in order; an empty list means every box is a plain
    // error.
    std::vector<int> answers;
    std::vector<std::string> messages;
    Lines table;  // after Add
  } cases[] = {
      {"empty command", {"P", ""}, {}, {"Field is required!"}, {}},
      {"no replacement string", {"P", "http://h/"}, {}, {kNeedsReplacement}, {}},
      {"returns text needs none", {"P", "http://h/", true}, {}, {}, {"P\thttp://h/\tYes"}},
      {"empty prefix is *", {"", "HTTPSPOST://h/@@fullsms@@"}, {}, {}, {"*\tHTTPSPOST://h/@@fullsms@@\tNo"}},
      {"phones as fourth field", {"P", "https://h/@@SENDER@@", false, "+4917"}, {}, {},
       {"P\thttps://h/@@SENDER@@\tNo\t+4917"}},
      {"mailto without relay host, OK", {"M", "mailto:ops@pivoxel.example"}, {IDOK}, {kNoRelayHost},
       {"M\tmailto:ops@pivoxel.example\tNo"}},
      {"mailto without relay host, Cancel", {"M", "mailto:ops@pivoxel.example"}, {IDCANCEL}, {kNoRelayHost}, {}},
      {"program found with .EXE", {"R", program + " @@SMS@@"}, {}, {}, {"R\t" + program + " @@SMS@@\tNo"}},
      {"quoted program", {"R", "\"" + program + ".EXE\" @@SMS@@"}, {}, {},
       {"R\t\"" + program + ".EXE\" @@SMS@@\tNo"}},
      {"missing program", {"R", "nosuchprog @@SMS@@"}, {}, {
           "Cannot locate program file:  nosuchprog.EXE\r\n\r\nPlease specify an http://url, or a valid executable "
           "file name."}, {}},
      {"missing program with extension", {"R", "nosuchprog.bat @@SMS@@"}, {}, {
           "Cannot locate program file:  nosuchprog.bat\r\n\r\nPlease specify an http://url, or a valid executable "
           "file name."}, {}},
      {"a directory is no program", {"R", "C:\\windows @@SMS@@"}, {}, {
           "Cannot locate program file:  C:\\windows.EXE\r\n\r\nPlease specify an http://url, or a valid "
           "executable file name."}, {}},
  };
  // Each case gets one Add and then shows a rule. An empty command fails first. A command needs
  // @@SENDER@@, @@SMS@@ or @@FULLSMS@@, matched without regard to case, unless returns is on. An
  // empty prefix becomes *. A mailto: command warns, and Cancel drops it. A program name is taken
  // with .EXE appended only when it has no extension, as nosuchprog.bat shows, and it must exist
  // as a file.
  for (const Case& c : cases) {
    boxes.calls.clear();
    for (int a : c.answers) boxes.Answer(a);
    // Each case opens a fresh, empty page, so no line from an earlier case can raise the replace
    // question.
    WithPage("[PELDOR]\r\n", [&](TestSheet&, HWND page) {
      Type(page, c.entry);
      Click(page, IDC_RECV_ADD);
      EXPECT_EQ(ListItems(page, IDC_RECV_TABLE), c.table) << c.name;
      // A refused entry keeps its text and puts focus back on the command field; an accepted one
      // clears the fields for the next entry.
      if (c.table.empty()) {
        EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_RECV_COMMAND)) << c.name;
        EXPECT_EQ(GetText(page, IDC_RECV_COMMAND), c.entry.command) << c.name << ": the field is kept";
      } else {
        EXPECT_EQ(GetText(page, IDC_RECV_COMMAND), "") << c.name << ": the fields are cleared";
        EXPECT_FALSE(Checked(page, IDC_RECV_RETURNS)) << c.name;
      }
    });
    EXPECT_EQ(Texts(), c.messages) << c.name;
    // Only boxes that needed no reply are checked for the error icon; the mailto warnings, which
    // take OK or Cancel, are skipped by testing for queued answers.
    if (!boxes.calls.empty() && c.answers.empty()) {
      EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR) << c.name;
    }
    // Only an added line marks the sheet changed; the flag is reset so the next case starts clean.
    EXPECT_EQ(UnsavedChanges(), !c.table.empty()) << c.name;
    SetUnsavedChanges(false);
  }
}

TEST_F(TwoWayPage, MailtoWithRelayHostAsksAboutTheMmscService) {
  // With a relay host set, the relay warning gives way to the MMSC-inactive one, and OK still adds
  // the line.
  IniWrite(App().mmscIniPath, "MMSC", "RelayHost", "smtp.pivoxel.example");
  boxes.Answer(IDOK);
  WithPage("[PELDOR]\r\n", [&](TestSheet&, HWND page) {
    Type(page, {"M", "mailto:ops@pivoxel.example"});
    Click(page, IDC_RECV_ADD);
    EXPECT_EQ(ListItems(page, IDC_RECV_TABLE), (Lines{"M\tmailto:ops@pivoxel.example\tNo"}));
  });
  ASSERT_EQ(Texts(), (std::vector<std::string>{kMmscInactive}));
  // The masks keep only button set and icon, ignoring modality and other style bits.
  EXPECT_EQ(boxes.calls[0].type & (MB_TYPEMASK | MB_ICONMASK), (UINT)(MB_OKCANCEL | MB_ICONWARNING));
}

TEST_F(TwoWayPage, ReplacingALine) {
  const char* ini = "[PELDOR]\r\nReceiveSMSCommand1=INFO\thttp://old/@@SMS@@\tNo\r\n";
  struct Case {
    const char* name;
    bool edit;  // press Edit on the line first
    Entry entry;
    std::vector<int> answers;
    // Exact number of boxes expected; each one must be the replace question.
    size_t questions;
    Lines table;
  } cases[] = {
      {"other phones: no question", false, {"INFO", "http://new/@@SMS@@", false, "+4917"}, {}, 0,
       {"INFO\thttp://new/@@SMS@@\tNo\t+4917", "INFO\thttp://old/@@SMS@@\tNo"}},
      {"same prefix, Yes", false, {"info", "http://new/@@SMS@@"}, {IDYES}, 1, {"info\thttp://new/@@SMS@@\tNo"}},
      {"same prefix, No", false, {"INFO", "http://new/@@SMS@@"}, {IDNO}, 1, {"INFO\thttp://old/@@SMS@@\tNo"}},
      {"edited, No keeps both", true, {"INFO", "http://new/@@SMS@@"}, {IDNO}, 1,
       {"INFO\thttp://new/@@SMS@@\tNo", "INFO\thttp://old/@@SMS@@\tNo"}},
      {"edited, Yes replaces", true, {"INFO", "http://new/@@SMS@@"}, {IDYES}, 1, {"INFO\thttp://new/@@SMS@@\tNo"}},
      {"edited, Cancel adds nothing", true, {"INFO", "http://new/@@SMS@@"}, {IDCANCEL}, 1,
       {"INFO\thttp://old/@@SMS@@\tNo"}},
  };
  // Prefixes match without regard to case, and a line with other phones is not a duplicate.
  // Without Edit, Yes replaces the old line and No drops the new one. After Edit, No adds the new
  // line beside the old, Yes replaces it and Cancel drops the new line. With Yes the new spelling
  // of the prefix is kept, as 'info' shows.
  for (const Case& c : cases) {
    boxes.calls.clear();
    for (int a : c.answers) boxes.Answer(a);
    WithPage(ini, [&](TestSheet&, HWND page) {
      if (c.edit) {
        // Nothing is selected by hand, so Edit loads the first line, which loading selected.
        Click(page, IDC_RECV_EDIT);
        EXPECT_EQ(GetText(page, IDC_RECV_COMMAND), "http://old/@@SMS@@") << c.name;
      }
      Type(page, c.entry);
      Click(page, IDC_RECV_ADD);
      EXPECT_EQ(ListItems(page, IDC_RECV_TABLE), c.table) << c.name;
    });
    ASSERT_EQ(boxes.calls.size(), c.questions) << c.name;
    if (c.questions) {
      EXPECT_EQ(boxes.calls[0].text, kReplace);
      EXPECT_EQ(boxes.calls[0].type & (MB_TYPEMASK | MB_ICONMASK), (UINT)(MB_YESNOCANCEL | MB_ICONWARNING));
    }
  }
}

TEST_F(TwoWayPage, EditIndexIsClearedBySelectionChangeAndReset) {
  const char* ini = "[PELDOR]\r\nReceiveSMSCommand1=A\thttp://a/@@SMS@@\tNo\r\nReceiveSMSCommand2=B\thttp://b/@@SMS@@\tNo\r\n";
  WithPage(ini, [&](TestSheet&, HWND page) {
    // Reset empties the fields and, as the empty box log at the end shows, also forgets the Edit,
    // so adding a new prefix asks nothing.
    Click(page, IDC_RECV_EDIT);
    Click(page, IDC_RECV_RESET);
    EXPECT_EQ(GetText(page, IDC_RECV_PREFIX), "");
    Type(page, {"C", "http://c/@@SMS@@"});
    Click(page, IDC_RECV_ADD);  // no edit index and no same line: no question
    EXPECT_EQ(ListItems(page, IDC_RECV_TABLE).size(), 3u);
  });
  EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(TwoWayPage, SwitchesAndUrlOnApply) {
  struct Case {
    const char* name;
    const char* ini;
    std::function<void(HWND)> edit;
    const char* receiveSms;
    const char* receiveMms;
    const char* url;  // "-" absent
    // Text left in the URL field after Apply, read before the sheet closes.
    const char* urlShown;
  } cases[] = {
      {"SMS cleared writes ReceiveMMS No", "[PELDOR]\r\nReceiveMMS=Yes\r\n2WayMMSPostURL=http://m/\r\n",
       [](HWND p) {
         // ReceiveMMS=Yes loads the MMS switch checked.
         EXPECT_TRUE(Checked(p, IDC_RECV_MMS));
         // Turning SMS off disables the table, the MMS switch and the post URL; Apply then writes
         // ReceiveMMS=No although the box stays checked, and keeps the URL.
         SetCheck(p, IDC_RECV_SMS, false);
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_RECV_TABLE)));
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_RECV_MMS)));
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_RECV_POSTURL)));
       },
       "No", "No", "http://m/", "http://m/"},
      {"URL without scheme", "[PELDOR]\r\n",
       [](HWND p) {
         SetCheck(p, IDC_RECV_MMS, true);
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, IDC_RECV_POSTURL)));
         SetText(p, IDC_RECV_POSTURL, "mms.pivoxel.example/in");
       },
       "Yes", "Yes", "http://mms.pivoxel.example/in", "http://mms.pivoxel.example/in"},
      {"empty URL deletes", "[PELDOR]\r\nReceiveSMS=No\r\n2WayMMSPostURL=http://m/\r\n",
       [](HWND p) {
         // ReceiveSMS=No loads with the table disabled.
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_RECV_TABLE)));
         SetCheck(p, IDC_RECV_SMS, true);
         // An empty URL deletes the key instead of storing an empty value.
         SetText(p, IDC_RECV_POSTURL, "");
       },
       "Yes", "No", "-", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    WithPage(c.ini, [&](TestSheet& sheet, HWND page) {
      c.edit(page);
      EXPECT_TRUE(sheet.Apply()) << c.name;
      shown = GetText(page, IDC_RECV_POSTURL);
    });
    EXPECT_EQ(IniValue("PELDOR", "ReceiveSMS"), c.receiveSms) << c.name;
    EXPECT_EQ(IniValue("PELDOR", "ReceiveMMS"), c.receiveMms) << c.name;
    if (std::string(c.url) == "-") EXPECT_FALSE(IniHasKey("PELDOR", "2WayMMSPostURL")) << c.name;
    else EXPECT_EQ(IniValue("PELDOR", "2WayMMSPostURL"), c.url) << c.name;
    EXPECT_EQ(shown, c.urlShown) << c.name;
    // Apply writes PHPEnable=No in each case; none of them touches the PHP switch.
    EXPECT_EQ(IniValue("PELDOR", "PHPEnable"), "No") << c.name;
  }
}

TEST_F(TwoWayPage, CharacterSetsFromTheRegistry) {
  struct Case {
    const char* ini;
    const char* shown;
    int pick;             // index to choose, -1 none
    const char* written;  // "-" deleted
  } cases[] = {
      {"[PELDOR]\r\n", "utf-8", -1, "utf-8"},
      {"[PELDOR]\r\nReceiveSMSCharset=iso-8859-1\r\n", "iso-8859-1", 0, "-"},
      {"[PELDOR]\r\nReceiveSMSCharset=no-such-set\r\n", "(default)", -1, "-"},
  };
  // With no stored key, utf-8 is shown and written. Picking (default) deletes the key. An unknown
  // stored set is shown as (default), and its key is deleted on Apply even without a pick.
  for (const Case& c : cases) {
    WithPage(c.ini, [&](TestSheet& sheet, HWND page) {
      HWND combo = GetDlgItem(page, IDC_RECV_CHARSET);
      EXPECT_GT(SendMessageA(combo, CB_GETCOUNT, 0, 0), 10) << "the MIME database of the prefix";
      char first[64] = {};
      SendMessageA(combo, CB_GETLBTEXT, 0, (LPARAM)first);
      // Index 0 is (default), so the pick of 0 in the second case selects it.
      EXPECT_STREQ(first, "(default)");
      EXPECT_EQ(GetText(page, IDC_RECV_CHARSET), c.shown) << c.ini;
      if (c.pick >= 0) {
        SendMessageA(combo, CB_SETCURSEL, c.pick, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a user pick would cause is sent
        // by hand.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_RECV_CHARSET, CBN_SELCHANGE), (LPARAM)combo);
        EXPECT_TRUE(UnsavedChanges());
      }
      EXPECT_TRUE(sheet.Apply());
    });
    if (std::string(c.written) == "-") EXPECT_FALSE(IniHasKey("PELDOR", "ReceiveSMSCharset")) << c.ini;
    else EXPECT_EQ(IniValue("PELDOR", "ReceiveSMSCharset"), c.written) << c.ini;
  }
}

// PHPRC and PATH of this process, restored afterwards.
class Environment {
 public:
  // Captures both variables on construction; an unset variable reads as an empty string.
  Environment() : phprc_(Get("PHPRC")), path_(Get("PATH")) {}
  ~Environment() {
    // An empty saved PHPRC deletes the variable instead of setting it empty, so an unset PHPRC
    // stays unset.
    SetEnvironmentVariableA("PHPRC", phprc_.empty() ? nullptr : phprc_.c_str());
    SetEnvironmentVariableA("PATH", path_.c_str());
  }
  // The first call, with no buffer, returns the size including the null, e.g. 4 for "abc"; the
  // second returns the length, 3, and resize drops the spare null. A missing variable gives 0 and
  // an empty string.
  static std::string Get(const char* name) {
    DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
    std::string v(n, '\0');
    if (n) v.resize(GetEnvironmentVariableA(name, v.data(), n));
    return v;
  }

 private:
  std::string phprc_, path_;
};

TEST_F(TwoWayPage, PhpNeedsPhpCgiThroughPhprcOrPath) {
  Environment env;
  TempDir dirs;
  CreateDirectoryA(dirs.File("one").c_str(), nullptr);
  CreateDirectoryA(dirs.File("two").c_str(), nullptr);
  // An empty php-cgi.exe in directory two is all the lookup needs to find.
  dirs.Write("two\\php-cgi.exe", "");
  std::string phpDir = dirs.File("web\\php\\");
  // PHPRC is unset, so in the first scenario only PATH can lead to the file.
  SetEnvironmentVariableA("PHPRC", nullptr);

  // Not found: the switch does not stay on.
  SetEnvironmentVariableA("PATH", dirs.File("one").c_str());
  WithPage("[PELDOR]\r\nPHPEnable=Yes\r\nPHPAllowRemote=Yes\r\n", [&](TestSheet&, HWND page) {
    EXPECT_FALSE(Checked(page, IDC_RECV_PHP)) << "a stored Yes counts only with php-cgi.exe";
    EXPECT_FALSE(Enabled(page, IDC_RECV_PHP_REMOTE));
    EXPECT_TRUE(boxes.calls.empty()) << "no message while loading";
    // Checking the switch by hand is undone at once and raises the error box checked below.
    SetCheck(page, IDC_RECV_PHP, true);
    EXPECT_FALSE(Checked(page, IDC_RECV_PHP));
  });
  ASSERT_EQ(Texts(), (std::vector<std::string>{
                         "PHP support not available, unable to locate php-cgi.exe via PHPRC or PATH environmental "
                         "variable"}));
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);

  // Found in the second PATH directory: PHP on, its directory made and shown.
  boxes.calls.clear();
  // The space after the semicolon does not stop the lookup: the file is found through the second
  // entry.
  SetEnvironmentVariableA("PATH", (dirs.File("one") + "; " + dirs.File("two")).c_str());
  std::string address;
  bool remoteEnabled = false;
  // PHPDir is stored without its trailing backslash; the address shows it with one, and the
  // directory exists once the page has closed.
  WithPage("[PELDOR]\r\nWebPort=8080\r\nPHPDir=" + phpDir.substr(0, phpDir.size() - 1) + "\r\n",
           [&](TestSheet& sheet, HWND page) {
             EXPECT_FALSE(Checked(page, IDC_RECV_PHP));
             SetCheck(page, IDC_RECV_PHP, true);
             EXPECT_TRUE(Checked(page, IDC_RECV_PHP));
             remoteEnabled = Enabled(page, IDC_RECV_PHP_REMOTE);
             address = GetText(page, IDC_RECV_PHP_ADDRESS);
             SetCheck(page, IDC_RECV_PHP_REMOTE, true);
             EXPECT_TRUE(sheet.Apply());
           });
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(remoteEnabled);
  // WebPort 8080 goes into the address.
  EXPECT_EQ(address, "http://localhost:8080/php resolves to " + phpDir);
  EXPECT_NE(GetFileAttributesA(phpDir.c_str()), INVALID_FILE_ATTRIBUTES) << "the PHP directory is created";
  EXPECT_EQ(IniValue("PELDOR", "PHPEnable"), "Yes");
  EXPECT_EQ(IniValue("PELDOR", "PHPAllowRemote"), "Yes");

  // PHPRC alone is enough; clearing the switch empties the address.
  SetEnvironmentVariableA("PATH", dirs.File("one").c_str());
  SetEnvironmentVariableA("PHPRC", dirs.File("two").c_str());
  // PHPEnable=1 counts as on, and with no WebPort key the address uses port 8800.
  WithPage("[PELDOR]\r\nPHPEnable=1\r\nPHPDir=" + phpDir + "\r\n", [&](TestSheet&, HWND page) {
    EXPECT_TRUE(Checked(page, IDC_RECV_PHP));
    EXPECT_EQ(GetText(page, IDC_RECV_PHP_ADDRESS), "http://localhost:8800/php resolves to " + phpDir);
    SetCheck(page, IDC_RECV_PHP, false);
    EXPECT_EQ(GetText(page, IDC_RECV_PHP_ADDRESS), "");
    EXPECT_FALSE(Enabled(page, IDC_RECV_PHP_REMOTE));
  });
}

TEST_F(TwoWayPage, ViewButtonsFollowTheStatusPageFlag) {
  for (bool status : {true, false}) {
    App().statusPage = status;
    WithPage("[PELDOR]\r\n", [&](TestSheet&, HWND page) {
      for (int id : {IDC_RECV_VIEW_SMS, IDC_RECV_VIEW_MMS}) {
        // Visibility follows statusPage, while both buttons stay disabled here even when shown.
        EXPECT_EQ(IsWindowVisible(GetDlgItem(page, id)) != FALSE, status) << id;
        EXPECT_FALSE(Enabled(page, id)) << id;
      }
    });
  }
  // Left true after the loop, so later tests see the buttons shown.
  App().statusPage = true;
}

// Written by the captureless viewer lambda below, which cannot reach a local of the test.
HWND g_smsViewerOwner = nullptr;
TEST_F(TwoWayPage, ViewButtonsOpenTheReceivedViewersTheProgramHands) {
  SharedDialogs d;
  d.receivedSmsViewer = [](HWND owner) { g_smsViewerOwner = owner; };
  SetSharedDialogs(d);
  WithPage("[PELDOR]\r\n", [&](TestSheet&, HWND page) {
    // Only the SMS viewer is set, so only its button is enabled.
    EXPECT_TRUE(Enabled(page, IDC_RECV_VIEW_SMS));
    EXPECT_FALSE(Enabled(page, IDC_RECV_VIEW_MMS));
    Click(page, IDC_RECV_VIEW_SMS);
    EXPECT_EQ(g_smsViewerOwner, page);
  });
  // Clears the viewers so later tests open pages without them.
  SetSharedDialogs({});
}
}  // namespace
