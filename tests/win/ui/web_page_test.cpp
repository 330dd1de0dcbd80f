// The Web page and the SMPP server options dialog, on a modeless sheet of
// their own, reading and writing the test's PELDOR.INI.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contracts/userstore.h"
#include "dialogs/DIALOG_SMPPSERVER.h"
#include "dialogs/DIALOG_WEB.h"
#include "server/dialog_smppserver.h"
#include "server/dialog_web.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/running_gateway.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/page.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;

// The duplicate-port refusal text, shared by four cases of ApplyRefusesWithMessageAndFocus.
constexpr char kUnique[] = "Port numbers must be unique";

// Fixture that saves the two SSL flags in App() before each test and restores them after, since
// the cases change them to show or hide the SSL controls; `boxes` records every message box for
// the whole test.
class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareOnce();
    saved_ = {App().serverCert, App().sslAvailable};
    // Each test starts with no pending change, so it can check that loading a page sets none.
    SetUnsavedChanges(false);
  }
  void TearDown() override {
    App().serverCert = saved_.first;
    App().sslAvailable = saved_.second;
  }
  // A sheet holding the Web page on `ini`; `act` gets the page.
  void WithPage(const std::string& ini, const std::function<void(TestSheet&, HWND)>& act) {
    WriteIni(ini);
    TestSheet sheet({{"DIALOG_WEB", WebPageProc}});
    ASSERT_NE(sheet.sheet(), nullptr);
    act(sheet, sheet.Page(0));
  }
  // Visibility, not enabling, is checked because unavailable SSL controls are hidden.
  bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
  std::pair<bool, bool> saved_;
  MessageBoxRecorder boxes;
};

TEST_F(WebPage, CreationShowsStoredValuesAndDefaults) {
  struct Case {
    const char* name;
    bool cert, tls;
    const char* ini;
    const char* web;
    const char* ssl;
    bool sslShown, redirect, auth, menu, mms, smppEnabled;
    const char* smpp;
  } cases[] = {
      {"no web keys", false, false, "[PELDOR]\r\n", "8800", "", false, false, false, true, true, false, ""},
      {"ssl port shown, no web port", true, true, "[PELDOR]\r\nWebPortSSL=443\r\n", "", "443", true, false, false,
       true, true, false, ""},
      {"both ports, redirect", true, true, "[PELDOR]\r\nWebPort=80\r\nWebPortSSL=443\r\nSSLRedirect=Yes\r\n", "80",
       "443", true, true, false, true, true, false, ""},
      {"ssl key without certificate", false, true, "[PELDOR]\r\nWebPortSSL=443\r\n", "8800", "", false, false,
       false, true, true, false, ""},
      {"empty web port stays empty", false, false, "[PELDOR]\r\nWebPort=\r\n", "", "", false, false, false, true,
       true, false, ""},
      {"switches", false, false,
       "[PELDOR]\r\nWebAuth=yes\r\nWebMenu=No\r\nWebDisableMMS=Yes\r\nSMPPPort=2775\r\n", "8800", "", false, false,
       true, false, false, true, "2775"},
  };
  // Rules the cases show: with no WebPort key the port shows 8800 unless an SSL port is shown, and
  // an empty key stays empty; the SSL port and redirect appear only with both a certificate and
  // TLS, while the SMPP SSL port follows TLS alone; menu and MMS are on unless WebMenu=No or
  // WebDisableMMS=Yes; WebAuth=yes checks authentication in lower case too; an SMPPPort key
  // enables the SMPP port field.
  for (const Case& c : cases) {
    App().serverCert = c.cert;
    App().sslAvailable = c.tls;
    WithPage(c.ini, [&](TestSheet&, HWND page) {
      EXPECT_EQ(GetText(page, IDC_WEB_PORT), c.web) << c.name;
      EXPECT_EQ(GetText(page, IDC_WEB_SSLPORT), c.ssl) << c.name;
      EXPECT_EQ(Visible(page, IDC_WEB_SSLPORT), c.sslShown) << c.name;
      EXPECT_EQ(Visible(page, IDC_WEB_SSLREDIRECT), c.sslShown) << c.name;
      EXPECT_EQ(Visible(page, IDC_WEB_SMPPSSLPORT), c.tls) << c.name;
      EXPECT_EQ(Checked(page, IDC_WEB_SSLREDIRECT), c.redirect) << c.name;
      EXPECT_EQ(Checked(page, IDC_WEB_AUTH), c.auth) << c.name;
      EXPECT_EQ(Checked(page, IDC_WEB_MENU), c.menu) << c.name;
      EXPECT_EQ(Checked(page, IDC_WEB_MMS), c.mms) << c.name;
      EXPECT_TRUE(Checked(page, IDC_WEB_MMWAP)) << c.name;
      EXPECT_EQ(Checked(page, IDC_WEB_SMPP_ENABLE), c.smppEnabled) << c.name;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, IDC_WEB_SMPPPORT)) != FALSE, c.smppEnabled) << c.name;
      EXPECT_EQ(GetText(page, IDC_WEB_SMPPPORT), c.smpp) << c.name;
      // With no IPAddress key the combo shows the all-addresses entry.
      EXPECT_EQ(GetText(page, IDC_WEB_ADDRESS), "(all available)") << c.name;
    });
    EXPECT_FALSE(UnsavedChanges()) << c.name << ": loading is no edit";
  }
}

TEST_F(WebPage, ApplyRefusesWithMessageAndFocus) {
  // Both flags are set so every port field is visible and checked.
  App().serverCert = true;
  App().sslAvailable = true;
  struct Case {
    const char* name;
    const char *web, *ssl, *smpp, *smppSsl;
    const char* message;
    int focus;
  } cases[] = {
      {"no port", "", "", "", "", "A port number is required to enable the web interface", IDC_WEB_PORT},
      {"web = ssl", "443", "443", "", "", kUnique, IDC_WEB_SSLPORT},
      {"web = smpp", "8800", "", "8800", "", kUnique, IDC_WEB_SMPPPORT},
      {"ssl = smpp ssl", "8800", "443", "2775", "443", kUnique, IDC_WEB_SMPPSSLPORT},
      {"smpp = smpp ssl", "8800", "", "2775", "2775", kUnique, IDC_WEB_SMPPSSLPORT},
  };
  // Rules the cases show: an empty web port with an empty SSL port is refused, and any two equal
  // ports among web, SSL, SMPP and SMPP SSL are refused with focus on the later field of the pair
  // in that order.
  for (const Case& c : cases) {
    // Every case starts from WebPort=1, so a refused Apply can be seen to leave it.
    const char* ini = "[PELDOR]\r\nWebPort=1\r\n";
    WithPage(ini, [&](TestSheet& sheet, HWND page) {
      SetText(page, IDC_WEB_PORT, c.web);
      SetText(page, IDC_WEB_SSLPORT, c.ssl);
      SetCheck(page, IDC_WEB_SMPP_ENABLE, true);
      SetText(page, IDC_WEB_SMPPPORT, c.smpp);
      SetText(page, IDC_WEB_SMPPSSLPORT, c.smppSsl);
      // Drops the boxes of earlier cases before the refused Apply.
      boxes.calls.clear();
      EXPECT_FALSE(sheet.Apply()) << c.name;
      ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
      EXPECT_EQ(boxes.calls[0].text, c.message) << c.name;
      EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR) << c.name;
      EXPECT_EQ(GetFocus(), GetDlgItem(page, c.focus)) << c.name;
    });
    EXPECT_EQ(IniValue("PELDOR", "WebPort"), "1") << c.name << ": nothing written";
    // A refusal keeps the edits pending.
    EXPECT_TRUE(UnsavedChanges()) << c.name;
  }
}

TEST_F(WebPage, ApplyWritesTheKeys) {
  App().serverCert = true;
  App().sslAvailable = true;
  WithPage("[PELDOR]\r\nWebPort=8800\r\nWebDisableMMWAP=Yes\r\nSSLRedirect=Yes\r\nIPAddress=10.9.9.9\r\n",
           [&](TestSheet& sheet, HWND page) {
             // The stored address is shown even though it is not one of the local ones.
             EXPECT_EQ(GetText(page, IDC_WEB_ADDRESS), "10.9.9.9");
             // An empty web port is allowed while an SSL port is set, and is written as an empty
             // key.
             SetText(page, IDC_WEB_PORT, "");
             // "0443" is written back as 443.
             SetText(page, IDC_WEB_SSLPORT, "0443");
             SetCheck(page, IDC_WEB_SSLREDIRECT, true);
             SetCheck(page, IDC_WEB_MENU, false);
             SetCheck(page, IDC_WEB_MMS, false);
             // MMWAP checked removes its disable key, and MMS unchecked writes WebDisableMMS=Yes.
             SetCheck(page, IDC_WEB_MMWAP, true);
             SetCheck(page, IDC_WEB_SMPP_ENABLE, true);
             SetText(page, IDC_WEB_SMPPPORT, "2775");
             EXPECT_TRUE(sheet.Apply());
           });
  EXPECT_TRUE(IniHasKey("PELDOR", "WebPort"));
  EXPECT_EQ(IniValue("PELDOR", "WebPort"), "");
  EXPECT_EQ(IniValue("PELDOR", "WebPortSSL"), "443");
  EXPECT_EQ(IniValue("PELDOR", "SSLRedirect"), "Yes");
  // Authentication was never checked, so WebAuth is written as No.
  EXPECT_EQ(IniValue("PELDOR", "WebAuth"), "No");
  EXPECT_EQ(IniValue("PELDOR", "WebMenu"), "No");
  EXPECT_EQ(IniValue("PELDOR", "WebDisableMMS"), "Yes");
  EXPECT_FALSE(IniHasKey("PELDOR", "WebDisableMMWAP"));
  EXPECT_FALSE(IniHasKey("PELDOR", "WebDisableAdvOption"));
  EXPECT_EQ(IniValue("PELDOR", "IPAddress"), "10.9.9.9") << "a stored address not among the local ones is kept";
  EXPECT_EQ(IniValue("PELDOR", "SMPPPort"), "2775");
  // An empty SMPP SSL port writes no key.
  EXPECT_FALSE(IniHasKey("PELDOR", "SMPPPortSSL"));
  EXPECT_FALSE(UnsavedChanges());

  // Without a certificate the SSL keys go.
  App().serverCert = false;
  WithPage("[PELDOR]\r\nWebPort=80\r\nWebPortSSL=443\r\nSSLRedirect=Yes\r\nSMPPPort=2775\r\n",
           [&](TestSheet& sheet, HWND page) {
             // Clearing SMPP removes SMPPPort on Apply.
             SetCheck(page, IDC_WEB_SMPP_ENABLE, false);
             EXPECT_TRUE(sheet.Apply());
           });
  EXPECT_EQ(IniValue("PELDOR", "WebPort"), "80");
  EXPECT_FALSE(IniHasKey("PELDOR", "WebPortSSL"));
  EXPECT_FALSE(IniHasKey("PELDOR", "SSLRedirect"));
  EXPECT_FALSE(IniHasKey("PELDOR", "SMPPPort"));
}

TEST_F(WebPage, AuthenticationNeedsAUser) {
  // With no users in the store, turning on authentication is refused, the focus goes back to the
  // box, and nothing is written.
  WithPage("[PELDOR]\r\nWebPort=8800\r\n", [&](TestSheet& sheet, HWND page) {
    SetCheck(page, IDC_WEB_AUTH, true);
    EXPECT_FALSE(sheet.Apply());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text,
              "No SMS Users are defined.  To enable authentication for the web interface, please define a user "
              "account on the SMS Users dialog.");
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_WEB_AUTH));
  });
  EXPECT_FALSE(IniHasKey("PELDOR", "WebAuth"));

  HANDLE store = nullptr;
  ASSERT_TRUE(SMSOpenUserFile(&store, GENERIC_READ | GENERIC_WRITE));
  // A record of USER_RECORD_SIZE bytes named "webuser", the rest zero.
  char record[USER_RECORD_SIZE] = "webuser";
  // One stored user is enough for Apply to accept authentication.
  ASSERT_TRUE(SMSAddUser(store, record));
  SMSCloseUserFile(store);
  WithPage("[PELDOR]\r\nWebPort=8800\r\n", [&](TestSheet& sheet, HWND page) {
    SetCheck(page, IDC_WEB_AUTH, true);
    EXPECT_TRUE(sheet.Apply());
  });
  EXPECT_EQ(IniValue("PELDOR", "WebAuth"), "Yes");
  // The user is removed again so the store ends the test as it began.
  ASSERT_TRUE(SMSOpenUserFile(&store, GENERIC_READ | GENERIC_WRITE));
  SMSDeleteUser(store, "webuser");
  SMSCloseUserFile(store);
}

TEST_F(WebPage, AddingAddresses) {
  struct Case {
    const char* name;
    const char* restrictions;  // section IPRestrictions
    int field, add, list;
    std::vector<std::string> typed;  // added one after another
    std::vector<int> answers;        // to the host name question
    std::vector<std::string> listed;
    std::string fieldAfter;
    std::vector<std::string> messages;
  } cases[] = {
      {"pattern with spaces", "", IDC_WEB_ALLOWED, IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, {"  192.168.1.*  "}, {},
       {"192.168.1.*"}, "", {}},
      {"short patterns", "", IDC_WEB_ALLOWED, IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, {"10", "10.1.*"}, {},
       {"10.0.0.0", "10.1.*.0"}, "", {}},
      {"present once normalised only clears", "", IDC_WEB_BLOCKED, IDC_WEB_BLOCKED_ADD, IDC_WEB_BLOCKED_LIST,
       {"10", "10.0.0.0", "10"}, {}, {"10.0.0.0"}, "", {}},
      {"bad part", "", IDC_WEB_ALLOWED, IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, {"300.1.1.1"}, {}, {}, "300.1.1.1",
       {"Host name 300.1.1.1 not resolved"}},
      {"unknown host", "", IDC_WEB_ALLOWED, IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, {"no-such-host.invalid"}, {}, {},
       "no-such-host.invalid", {"Host name no-such-host.invalid not resolved"}},
      {"host name, Yes", "", IDC_WEB_ALLOWED, IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, {" localhost"}, {IDYES},
       {"127.0.0.1"}, "", {"Host name localhost resolves to IP address 127.0.0.1.\r\nAdd to allowed list?"}},
      {"host name, No", "", IDC_WEB_BLOCKED, IDC_WEB_BLOCKED_ADD, IDC_WEB_BLOCKED_LIST, {"localhost"}, {IDNO}, {},
       "localhost", {"Host name localhost resolves to IP address 127.0.0.1.\r\nAdd to blocked list?"}},
      {"stored host name present in another case", "Allowed1=MailHost.example\r\n", IDC_WEB_ALLOWED,
       IDC_WEB_ALLOWED_ADD, IDC_WEB_ALLOWED_LIST, {"mailhost.EXAMPLE"}, {}, {"MailHost.example"}, "", {}},
  };
  for (const Case& c : cases) {
    boxes.calls.clear();
    // Answers are queued before the page opens, one per question, in order.
    for (int a : c.answers) boxes.Answer(a);
    WithPage(std::string("[PELDOR]\r\n[IPRestrictions]\r\n") + c.restrictions, [&](TestSheet&, HWND page) {
      for (const std::string& t : c.typed) {
        SetText(page, c.field, t);
        // Each Add reads the field as it stands at the click.
        Click(page, c.add);
      }
      EXPECT_EQ(ListItems(page, c.list), c.listed) << c.name;
      EXPECT_EQ(GetText(page, c.field), c.fieldAfter) << c.name;
    });
    std::vector<std::string> messages;
    for (const MessageBoxCall& m : boxes.calls) messages.push_back(m.text);
    EXPECT_EQ(messages, c.messages) << c.name;
    // A change is expected only when the list grew past what the INI held, which was one entry in
    // the last case and none otherwise.
    EXPECT_EQ(UnsavedChanges(), c.listed.size() > (*c.restrictions ? 1u : 0u)) << c.name;
    // Reset so the next case starts without a pending change.
    SetUnsavedChanges(false);
  }
}

TEST_F(WebPage, FiveAllowedOverEightLeaveNoOldKeys) {
  std::string ini = "[PELDOR]\r\nWebPort=8800\r\n[IPRestrictions]\r\n";
  for (int i = 1; i <= 8; ++i) ini += "Allowed" + std::to_string(i) + "=10.0.0." + std::to_string(i) + "\r\n";
  // The blocked keys have a gap, and both are still loaded.
  ini += "Blocked1=1.2.3.4\r\nBlocked40=5.6.7.8\r\n";
  WithPage(ini, [&](TestSheet& sheet, HWND page) {
    EXPECT_EQ(ListItems(page, IDC_WEB_BLOCKED_LIST), (std::vector<std::string>{"1.2.3.4", "5.6.7.8"}));
    for (int i = 0; i < 3; ++i) {
      SendDlgItemMessageA(page, IDC_WEB_ALLOWED_LIST, LB_SETCURSEL, 5, 0);
      Click(page, IDC_WEB_ALLOWED_REMOVE);
    }
    EXPECT_EQ(SendDlgItemMessageA(page, IDC_WEB_ALLOWED_LIST, LB_GETCURSEL, 0, 0), 4) << "the entry before";
    SendDlgItemMessageA(page, IDC_WEB_BLOCKED_LIST, LB_SETCURSEL, 0, 0);
    Click(page, IDC_WEB_BLOCKED_REMOVE);
    EXPECT_TRUE(sheet.Apply());
  });
  std::vector<std::string> expected;
  for (int i = 1; i <= 5; ++i) expected.push_back("Allowed" + std::to_string(i));
  expected.push_back("Blocked1");
  EXPECT_EQ(IniKeys("IPRestrictions"), expected);
  EXPECT_EQ(IniValue("IPRestrictions", "Allowed5"), "10.0.0.5");
  EXPECT_EQ(IniValue("IPRestrictions", "Blocked1"), "5.6.7.8");
}

TEST_F(WebPage, SslControlsAppearWhenTheCertificateDoes) {
  App().serverCert = false;
  App().sslAvailable = true;
  WithPage("[PELDOR]\r\n", [&](TestSheet& sheet, HWND page) {
    EXPECT_FALSE(Visible(page, IDC_WEB_SSLPORT));
    App().serverCert = true;  // as the SSL page sets it after generating
    // The page gets PSN_SETACTIVE by hand and reads the certificate flag again when it becomes
    // active.
    PropSheet_SetCurSel(sheet.sheet(), nullptr, 0);
    NMHDR active{sheet.sheet(), 0, (UINT)PSN_SETACTIVE};
    SendMessageA(page, WM_NOTIFY, 0, (LPARAM)&active);
    EXPECT_TRUE(Visible(page, IDC_WEB_SSLPORT));
    EXPECT_TRUE(Visible(page, IDC_WEB_SSLREDIRECT));
    SetText(page, IDC_WEB_SSLPORT, "443");
    // The newly shown field is written on Apply.
    EXPECT_TRUE(sheet.Apply());
  });
  EXPECT_EQ(IniValue("PELDOR", "WebPortSSL"), "443");
}

// The shell's handler of http URLs replaced by URLRECORDER.EXE, which notes
// each URL it is started with; the prefix's own handler comes back after.
class RecordingBrowser {
 public:
  // Copies the recorder next to the program and points the http open command at it, keeping each
  // step's success for Ready.
  RecordingBrowser() {
    exe_ = ProgramDirForTests() + "URLRECORDER.EXE";
    record_ = ProgramDirForTests() + "URLRECORD.TXT";
    // Any old record file is removed, so only URLs from this test are read.
    DeleteFileA(record_.c_str());
    copied_ = CopyFileA((OriginBinDir() + "fixtures\\urlrecorder\\URLRECORDER.EXE").c_str(), exe_.c_str(), FALSE) != 0;
    // If the key cannot be opened, registered_ stays false and key_ stays null, so the destructor
    // does nothing.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) != 0) return;
    char old[1024] = {};
    // One byte is held back so the value read is always terminated in `old`.
    DWORD size = sizeof old - 1, type = 0;
    hadOld_ = RegQueryValueExA(key_, nullptr, nullptr, &type, (BYTE*)old, &size) == 0;
    old_ = old;
    // The recorder is started with the URL as its one quoted argument.
    std::string command = "\"" + exe_ + "\" \"%1\"";
    registered_ = RegSetValueExA(key_, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), DWORD(command.size() + 1)) == 0;
  }
  // Puts back the previous default command, or removes the value if there was none.
  ~RecordingBrowser() {
    if (!key_) return;
    if (hadOld_) RegSetValueExA(key_, nullptr, 0, REG_SZ, (const BYTE*)old_.c_str(), DWORD(old_.size() + 1));
    else RegDeleteValueA(key_, nullptr);
    RegCloseKey(key_);
  }
  bool Ready() const { return copied_ && registered_; }
  // The URLs recorded, waiting up to 10 s (real time) for `count` of them.
  std::vector<std::string> Urls(size_t count) const {
    std::vector<std::string> urls;
    // Polls every 100 ms, pumping messages between reads; it returns as soon as `count` lines are
    // there, and after 10000 ms returns whatever it has.
    for (int waited = 0;; waited += 100) {
      urls.clear();
      std::string text = ReadAll();
      // Only lines ending in CRLF count, so a line still being written is not taken.
      for (size_t p = 0, e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2) urls.push_back(text.substr(p, e - p));
      if (urls.size() >= count || waited >= 10000) return urls;
      PumpFor(100);
    }
  }

 private:
  static constexpr const char* kKey = "http\\shell\\open\\command";
  std::string ReadAll() const {
    std::string out;
    // Shared read and write so the file can be read while the recorder still has it open.
    HANDLE h = CreateFileA(record_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
  }
  std::string exe_, record_, old_;
  HKEY key_ = nullptr;
  bool copied_ = false, registered_ = false, hadOld_ = false;
};

TEST_F(WebPage, AccessWebInterfaceOpensTheBrowserOnlyWhileTheGatewayRuns) {
  RecordingBrowser browser;
  ASSERT_TRUE(browser.Ready());
  // Without a running gateway the click only shows an error.
  WithPage("[PELDOR]\r\n", [&](TestSheet&, HWND page) { Click(page, IDC_WEB_ACCESS); });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "TarvexSMS Service is not active");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  {
    // The gateway runs only inside this block.
    RunningGateway gateway;
    ASSERT_TRUE(gateway.running);
    WithPage("[PELDOR]\r\n", [&](TestSheet&, HWND page) { Click(page, IDC_WEB_ACCESS); });
    // Waits for the first URL to be recorded before the second click.
    EXPECT_EQ(browser.Urls(1).size(), 1u);
    // The INI address and port replace the defaults in the URL.
    WithPage("[PELDOR]\r\nIPAddress=10.1.2.3\r\nWebPort=8080\r\n",
             [&](TestSheet&, HWND page) { Click(page, IDC_WEB_ACCESS); });
  }
  // The first click, without the gateway, opened nothing.
  EXPECT_EQ(browser.Urls(2), (std::vector<std::string>{"http://127.0.0.1:8800/", "http://10.1.2.3:8080/"}));
  // No message box appeared while the gateway ran.
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(WebPage, ListeningAddressAmongTheLocalOnes) {
  // Wine answers the local host name with this machine's addresses.
  std::string local;
  WithPage("[PELDOR]\r\nWebPort=8800\r\n", [&](TestSheet& sheet, HWND page) {
    HWND combo = GetDlgItem(page, IDC_WEB_ADDRESS);
    // Entry 0 is the all-addresses choice; entry 1 is the first local address.
    ASSERT_GE(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2) << "the local host name should resolve here";
    char text[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, 1, (LPARAM)text);
    local = text;
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification the page reacts to is sent by hand.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_WEB_ADDRESS, CBN_SELCHANGE), (LPARAM)combo);
    EXPECT_TRUE(UnsavedChanges());
    EXPECT_TRUE(sheet.Apply());
  });
  EXPECT_EQ(IniValue("PELDOR", "IPAddress"), local);
  // Reloaded with that address stored, the combo shows it; going back to entry 0 removes the key.
  WithPage("[PELDOR]\r\nWebPort=8800\r\nIPAddress=" + local + "\r\n", [&](TestSheet& sheet, HWND page) {
    HWND combo = GetDlgItem(page, IDC_WEB_ADDRESS);
    EXPECT_EQ(GetText(page, IDC_WEB_ADDRESS), local);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_WEB_ADDRESS, CBN_SELCHANGE), (LPARAM)combo);
    EXPECT_TRUE(UnsavedChanges());
    EXPECT_TRUE(sheet.Apply());
  });
  EXPECT_FALSE(IniHasKey("PELDOR", "IPAddress"));
}

// The SMPP server options dialog, opened from the page.
std::string ShownCharset(HWND d) { return GetText(d, IDC_SMPPSERVER_CHARSET); }

TEST_F(WebPage, SmppOptionsReadAndWrite) {
  constexpr char kTitle[] = "SMPP Server Configuration Options";
  struct Case {
    const char* name;
    const char* ini;
    const char* enquire;
    const char* charset;
    const char* maxConn;
    std::function<void(HWND)> edit;
    int button;
    std::vector<std::pair<const char*, const char*>> keys;  // section/key -> value, "-" absent
  } cases[] = {
      {"defaults, OK writes the shown values", "[PELDOR]\r\n", "120", "Default", "4", [](HWND) {}, IDOK,
       {{"PELDOR/SMPPServerEnquireLink", "120"},
        {"PELDOR/SMPPServerMaxConnectionsPerUser", "4"},
        {"SMPP/UseTLV", "-"},
        {"SMPP/SMSCCharset", "-"}}},
      {"iso-8859-1 as Default writes both", "[PELDOR]\r\n", "120", "Default", "4",
       [](HWND d) {
         SendDlgItemMessageA(d, IDC_SMPPSERVER_CHARSET, CB_SETCURSEL, 3, 0);
         SetCheck(d, IDC_SMPPSERVER_TLV, true);
       },
       IDOK, {{"SMPP/SMSCCharset", "iso-8859-1"}, {"SMPP/SMSCCharsetDefault", "Yes"}, {"SMPP/UseTLV", "Yes"}}},
      {"Default deletes both", "[SMPP]\r\nSMSCCharset=iso-8859-1\r\nSMSCCharsetDefault=Yes\r\nUseTLV=1\r\n", "120",
       "iso-8859-1 as Default", "4",
       [](HWND d) {
         SendDlgItemMessageA(d, IDC_SMPPSERVER_CHARSET, CB_SETCURSEL, 0, 0);
         SetCheck(d, IDC_SMPPSERVER_TLV, false);
       },
       IDOK, {{"SMPP/SMSCCharset", "-"}, {"SMPP/SMSCCharsetDefault", "-"}, {"SMPP/UseTLV", "-"}}},
      {"empty fields delete their keys",
       "[PELDOR]\r\nSMPPServerEnquireLink=30\r\nSMPPServerMaxConnectionsPerUser=0\r\n[SMPP]\r\nSMSCCharset=ISO-8859-15\r\n",
       "30", "iso-8859-15 (Latin-9)", "4",
       [](HWND d) {
         SetText(d, IDC_SMPPSERVER_ENQUIRE, "");
         SetText(d, IDC_SMPPSERVER_MAXCONN, "");
       },
       IDOK,
       {{"PELDOR/SMPPServerEnquireLink", "-"},
        {"PELDOR/SMPPServerMaxConnectionsPerUser", "-"},
        {"SMPP/SMSCCharset", "iso-8859-15"}}},
      {"cancel writes nothing", "[PELDOR]\r\nSMPPServerMaxConnectionsPerUser=9\r\n", "120", "Default", "9",
       [](HWND d) { SetText(d, IDC_SMPPSERVER_MAXCONN, "2"); }, IDCANCEL,
       {{"PELDOR/SMPPServerMaxConnectionsPerUser", "9"}, {"PELDOR/SMPPServerEnquireLink", "-"}}},
  };
  // Rules the cases show: absent keys show 120, Default and 4, and OK writes the shown
  // enquire-link and connection values even unchanged; charset entry 3 writes SMSCCharset with
  // SMSCCharsetDefault=Yes; entry 0 with TLV cleared removes all three SMPP keys; a stored
  // ISO-8859-15 is shown by its list entry and written back in lower case; a stored connection
  // limit of 0 shows 4; empty fields delete their keys; Cancel writes nothing.
  for (const Case& c : cases) {
    bool opened = false;
    WithPage(c.ini, [&](TestSheet&, HWND page) {
      // The options dialog is modal and opens from the page's button while the sheet is up.
      opened = DriveModal([&] { Click(page, IDC_WEB_SMPP_OPTIONS); }, kTitle, [&](HWND d) {
        EXPECT_EQ(GetText(d, IDC_SMPPSERVER_ENQUIRE), c.enquire) << c.name;
        EXPECT_EQ(ShownCharset(d), c.charset) << c.name;
        EXPECT_EQ(GetText(d, IDC_SMPPSERVER_MAXCONN), c.maxConn) << c.name;
        c.edit(d);
        // The click is posted rather than sent, so the dialog handles it in its own message loop.
        PostClick(d, c.button);
      });
    });
    EXPECT_TRUE(opened) << c.name;
    for (const auto& [where, value] : c.keys) {
      std::string w = where;
      // Splits "section/key" at the slash.
      std::string section = w.substr(0, w.find('/')), key = w.substr(w.find('/') + 1);
      if (std::string(value) == "-") EXPECT_FALSE(IniHasKey(section, key)) << c.name << " " << w;
      else EXPECT_EQ(IniValue(section, key), value) << c.name << " " << w;
    }
    EXPECT_FALSE(UnsavedChanges()) << c.name << ": the dialog is no page edit";
  }
}
}  // namespace
