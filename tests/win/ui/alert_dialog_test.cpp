// The e-mail alert dialog (DIALOG_ALERT): its settings and rules, and
// "Send Test E-Mail Message" against a real SMTP server (npm `smtp-server`,
// tools/peers/smtp_server.js) in plain mode, with STARTTLS and with TLS from
// the first byte; the tests check what the server received. Without a server
// the test alert goes to the stand-in MMSC service as files.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_ALERT.h"
#include "monitor/dialog_alert.h"
#include "tests/support/controls.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/services.h"
#include "tests/support/smtp_peer.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "tests/support/unix_process.h"
#include "tests/support/window_driver.h"
#include "win/config.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;
using Lines = std::vector<std::string>;

constexpr const char* kCaption = "Tarvex SMS/MMS Gateway v2012.11.30";
constexpr const char* kSender = "gw@tarvex.example";
constexpr const char* kAuthFailed = "SMTP Authentication failed.  User name and/or password incorrect.";
constexpr const char* kMmscInactive =
    "If an SMTP Server is not defined, e-mail alerts can only be sent when the MMSC Service is active";
const int kEverySetting[] = {IDC_ALERT_RECIP_LABEL, IDC_ALERT_RECIP,       IDC_ALERT_SENDER_LABEL,
                             IDC_ALERT_SENDER,      IDC_ALERT_INFO,        IDC_ALERT_WARNING,
                             IDC_ALERT_ERROR,       IDC_ALERT_QUEUE,       IDC_ALERT_SERVER_LABEL,
                             IDC_ALERT_SERVER,      IDC_ALERT_PORT_LABEL,  IDC_ALERT_PORT,
                             IDC_ALERT_SSL,         IDC_ALERT_USER_LABEL,  IDC_ALERT_USER,
                             IDC_ALERT_PASSWORD_LABEL, IDC_ALERT_PASSWORD, IDC_ALERT_TEST};

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
bool HasFocus(HWND d, int id) { return GetFocus() == GetDlgItem(d, id); }

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  if (start < text.size()) out.push_back(text.substr(start) + "<no CR LF>");
  return out;
}

// The long date and the time as the user's formats give them, now.
std::string StampNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  char d[128] = {}, t[64] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, d, sizeof d);
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, t, sizeof t);
  return std::string(d) + " @ " + t;
}

// A Date header value of today: English names, the zone as +hhmm/-hhmm.
void ExpectDateHeader(const std::string& value) {
  static const std::regex form(
      R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), ([1-9]|[12][0-9]|3[01]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
      R"(\d{4} \d\d:\d\d:\d\d [+-]\d{4})");
  EXPECT_TRUE(std::regex_match(value, form)) << value;
  SYSTEMTIME st;
  GetLocalTime(&st);
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string today = std::to_string(st.wDay) + " " + months[st.wMonth - 1] + " " + std::to_string(st.wYear);
  EXPECT_NE(value.find(today), std::string::npos) << value << " is not " << today;
}

// Header and body lines of a test alert, with the variable lines checked
// and replaced by "Date: <now>" and "<stamp>".
Lines Normalised(const std::string& text, const std::string& stampBefore) {
  Lines lines = SplitLines(text);
  for (std::string& l : lines) {
    if (l.rfind("Date: ", 0) == 0) {
      ExpectDateHeader(l.substr(6));
      l = "Date: <now>";
    } else if (l.find(" @ ") != std::string::npos) {
      std::string after = StampNow();
      EXPECT_TRUE(l == stampBefore || l == after) << l;
      l = "<stamp>";
    }
  }
  return lines;
}

class AlertDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PrepareOnce();
    std::string out;
    ASSERT_EQ(RunUnix("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=smtp -days 2 -keyout smtp.key -out "
                      "smtp.crt",
                      ProgramDirForTests(), &out),
              0)
        << out;
  }
  void SetUp() override { WriteIni("[PELDOR]\r\nWebPort=80\r\n"); }

  void StartPeer(SmtpPeerOptions o = {}) {
    if (o.mode != "plain") {
      o.certFile = ProgramDirForTests() + "smtp.crt";
      o.keyFile = ProgramDirForTests() + "smtp.key";
    }
    peer_ = std::make_unique<SmtpPeer>(o);
    ASSERT_TRUE(peer_->Started()) << peer_->Error();
  }

  // Opens the dialog, runs `act` on it; the dialog's result.
  INT_PTR Run(const std::function<void(HWND)>& act) {
    INT_PTR result = -2;
    bool opened = DriveModal(
        [&] { result = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ALERT", nullptr, AlertDialogProc, 0); },
        "E-Mail System Alerts", act);
    EXPECT_TRUE(opened);
    return result;
  }

  struct Form {
    std::string recipients = "ops@x.example";
    std::string sender = kSender;
    std::string server = "127.0.0.1";
    std::string port;  // the peer's
    bool ssl = false;
    std::string user, password;
  };
  void Fill(HWND d, const Form& f) {
    SetCheck(d, IDC_ALERT_ENABLE, true);
    SetText(d, IDC_ALERT_RECIP, f.recipients);
    SetText(d, IDC_ALERT_SENDER, f.sender);
    SetText(d, IDC_ALERT_SERVER, f.server);
    SetText(d, IDC_ALERT_PORT, !f.port.empty() ? f.port : peer_ ? std::to_string(peer_->Port()) : "25");
    SetCheck(d, IDC_ALERT_SSL, f.ssl);
    SetText(d, IDC_ALERT_USER, f.user);
    SetText(d, IDC_ALERT_PASSWORD, f.password);
  }
  // Fills the form, presses the test button, closes with Cancel; the boxes.
  std::vector<MessageBoxCall> SendTest(const Form& f) {
    MessageBoxRecorder boxes;
    stampBefore_ = StampNow();
    Run([&](HWND d) {
      Fill(d, f);
      Click(d, IDC_ALERT_TEST);
    });
    return boxes.calls;
  }
  std::vector<PeerEvent> Messages() { return peer_->Events("message"); }

  std::unique_ptr<SmtpPeer> peer_;
  std::string stampBefore_;
};

void ExpectOneBox(const std::vector<MessageBoxCall>& boxes, const std::string& text, UINT icon) {
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, kCaption);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, icon);
}

TEST_F(AlertDialog, OpensWithTheDefaultsAndEnablesByTheRules) {
  bool unchecked = false, portShown = false, kindsOn = false, queueOff = false, allOff = true;
  bool allOn = true, thresholdOffWithoutQueue = false, thresholdOnWithQueue = false, offAgain = true;
  Run([&](HWND d) {
    unchecked = !Checked(d, IDC_ALERT_ENABLE) && GetText(d, IDC_ALERT_RECIP).empty();
    portShown = GetText(d, IDC_ALERT_PORT) == "25";
    kindsOn = Checked(d, IDC_ALERT_INFO) && Checked(d, IDC_ALERT_WARNING) && Checked(d, IDC_ALERT_ERROR);
    queueOff = !Checked(d, IDC_ALERT_QUEUE) && GetText(d, IDC_ALERT_THRESHOLD).empty();
    for (int id : kEverySetting) allOff = allOff && !Enabled(d, id);
    allOff = allOff && !Enabled(d, IDC_ALERT_THRESHOLD) && !Enabled(d, IDC_ALERT_THRESHOLD_LABEL);
    Click(d, IDC_ALERT_ENABLE);
    for (int id : kEverySetting) allOn = allOn && Enabled(d, id);
    thresholdOffWithoutQueue = !Enabled(d, IDC_ALERT_THRESHOLD) && !Enabled(d, IDC_ALERT_THRESHOLD_LABEL);
    Click(d, IDC_ALERT_QUEUE);
    thresholdOnWithQueue = Enabled(d, IDC_ALERT_THRESHOLD) && Enabled(d, IDC_ALERT_THRESHOLD_LABEL);
    Click(d, IDC_ALERT_ENABLE);
    for (int id : kEverySetting) offAgain = offAgain && !Enabled(d, id);
    offAgain = offAgain && !Enabled(d, IDC_ALERT_THRESHOLD);
    EXPECT_TRUE(Enabled(d, IDC_ALERT_ENABLE) && Enabled(d, IDOK) && Enabled(d, IDCANCEL));
  });
  EXPECT_TRUE(unchecked);
  EXPECT_TRUE(portShown);
  EXPECT_TRUE(kindsOn);
  EXPECT_TRUE(queueOff);
  EXPECT_TRUE(allOff);
  EXPECT_TRUE(allOn);
  EXPECT_TRUE(thresholdOffWithoutQueue);
  EXPECT_TRUE(thresholdOnWithQueue);
  EXPECT_TRUE(offAgain);
}

TEST_F(AlertDialog, OpensWithTheStoredSettings) {
  WriteIni("[PELDOR]\r\nAlertEMailRecip=a@x.example, b@y.example\r\nAlertEMailSender=gw@x.example\r\n"
           "AlertEMailSMTPServer=mail.example\r\nAlertEMailSMTPPort=0\r\nAlertEMailSMTPUseSSL=yes\r\n"
           "AlertEMailSMTPUser=u\r\nAlertEMailSMTPPass=p w\r\nAlertEMailSendInfo=No\r\n"
           "AlertEMailSendError=0\r\nAlertEMailQueueSize=250\r\n");
  Run([&](HWND d) {
    EXPECT_TRUE(Checked(d, IDC_ALERT_ENABLE));
    EXPECT_EQ(GetText(d, IDC_ALERT_RECIP), "a@x.example, b@y.example");
    EXPECT_EQ(GetText(d, IDC_ALERT_SENDER), "gw@x.example");
    EXPECT_EQ(GetText(d, IDC_ALERT_SERVER), "mail.example");
    EXPECT_EQ(GetText(d, IDC_ALERT_PORT), "25");
    EXPECT_TRUE(Checked(d, IDC_ALERT_SSL));
    EXPECT_EQ(GetText(d, IDC_ALERT_USER), "u");
    EXPECT_EQ(GetText(d, IDC_ALERT_PASSWORD), "p w");
    EXPECT_FALSE(Checked(d, IDC_ALERT_INFO));
    EXPECT_TRUE(Checked(d, IDC_ALERT_WARNING));
    EXPECT_FALSE(Checked(d, IDC_ALERT_ERROR));
    EXPECT_TRUE(Checked(d, IDC_ALERT_QUEUE));
    EXPECT_EQ(GetText(d, IDC_ALERT_THRESHOLD), "250");
    EXPECT_TRUE(Enabled(d, IDC_ALERT_THRESHOLD));
  });
}

TEST_F(AlertDialog, QueueSizeAlertsKeepWarningAlertsOn) {
  MessageBoxRecorder boxes;
  bool checkedByQueue = false, keptOn = false;
  size_t boxesBefore = 0;
  Run([&](HWND d) {
    Click(d, IDC_ALERT_ENABLE);
    Click(d, IDC_ALERT_WARNING);  // off
    ASSERT_FALSE(Checked(d, IDC_ALERT_WARNING));
    boxesBefore = boxes.calls.size();
    Click(d, IDC_ALERT_QUEUE);
    checkedByQueue = Checked(d, IDC_ALERT_WARNING);
    Click(d, IDC_ALERT_WARNING);  // off again: refused
    keptOn = Checked(d, IDC_ALERT_WARNING);
  });
  EXPECT_EQ(boxesBefore, 0u);
  EXPECT_TRUE(checkedByQueue);
  EXPECT_TRUE(keptOn);
  ExpectOneBox(boxes.calls, "Warning alerts must be enabled to support queue size alerts", MB_ICONWARNING);
}

TEST_F(AlertDialog, OkRequiresRecipientsAndSenderWithAnAt) {
  struct Case {
    const char* recipients;
    const char* sender;
    int focus;
  } cases[] = {
      {"", kSender, IDC_ALERT_RECIP},
      {"ops.x.example", kSender, IDC_ALERT_RECIP},
      {"ops@x.example", "", IDC_ALERT_SENDER},
      {"ops@x.example", "gateway", IDC_ALERT_SENDER},
      {"", "", IDC_ALERT_RECIP},
  };
  for (const Case& c : cases) {
    MessageBoxRecorder boxes;
    bool stayed = false, focused = false;
    INT_PTR r = Run([&](HWND d) {
      SetCheck(d, IDC_ALERT_ENABLE, true);
      SetText(d, IDC_ALERT_RECIP, c.recipients);
      SetText(d, IDC_ALERT_SENDER, c.sender);
      Click(d, IDOK);
      stayed = IsWindowVisible(d) != FALSE;
      focused = HasFocus(d, c.focus);
    });
    EXPECT_EQ(r, 0) << c.recipients << "/" << c.sender;
    EXPECT_TRUE(stayed) << c.recipients << "/" << c.sender;
    EXPECT_TRUE(focused) << c.recipients << "/" << c.sender;
    ExpectOneBox(boxes.calls, "Field is required", MB_ICONERROR);
    EXPECT_FALSE(IniHasKey("PELDOR", "AlertEMailRecip"));
  }
}

TEST_F(AlertDialog, OkWritesEveryKeyInItsForm) {
  INT_PTR r = Run([&](HWND d) {
    Form f;
    f.recipients = "a@x.example,  b@y.example";
    f.server = "mail.example";
    f.port = "587";
    f.ssl = true;
    f.user = "u";
    f.password = "secret";
    Fill(d, f);
    Click(d, IDC_ALERT_INFO);  // off
    Click(d, IDC_ALERT_QUEUE);
    SetText(d, IDC_ALERT_THRESHOLD, "1000");
    PostClick(d, IDOK);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailRecip"), "a@x.example,  b@y.example");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSender"), kSender);
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPServer"), "mail.example");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPPort"), "587");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPUseSSL"), "Yes");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPUser"), "u");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPPass"), "secret");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSendInfo"), "No");
  EXPECT_FALSE(IniHasKey("PELDOR", "AlertEMailSendWarning"));
  EXPECT_FALSE(IniHasKey("PELDOR", "AlertEMailSendError"));
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailQueueSize"), "1000");
  EXPECT_EQ(IniValue("PELDOR", "WebPort"), "80");
}

TEST_F(AlertDialog, OkWithAlertsOffRemovesOnlyTheRecipients) {
  WriteIni("[PELDOR]\r\nAlertEMailRecip=a@x.example\r\nAlertEMailSender=gw@x.example\r\n"
           "AlertEMailSMTPServer=mail.example\r\nAlertEMailSMTPPort=2525\r\n");
  INT_PTR r = Run([&](HWND d) {
    Click(d, IDC_ALERT_ENABLE);  // off
    PostClick(d, IDOK);
  });
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(IniHasKey("PELDOR", "AlertEMailRecip"));
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSender"), "gw@x.example");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPServer"), "mail.example");
  EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPPort"), "2525");
}

TEST_F(AlertDialog, PortZeroOrLettersAreStoredAs25AndWithoutServerNotAtAll) {
  struct Case {
    const char* server;
    const char* port;
    const char* stored;  // nullptr: no key
  } cases[] = {
      {"mail.example", "0", "25"},   {"mail.example", "abc", "25"}, {"mail.example", "", "25"},
      {"mail.example", "2525", "2525"}, {"", "2525", nullptr},        {"", "0", nullptr},
  };
  for (const Case& c : cases) {
    WriteIni("[PELDOR]\r\nAlertEMailSMTPPort=465\r\n");
    Run([&](HWND d) {
      SetCheck(d, IDC_ALERT_ENABLE, true);
      SetText(d, IDC_ALERT_RECIP, "a@x.example");
      SetText(d, IDC_ALERT_SENDER, kSender);
      SetText(d, IDC_ALERT_SERVER, c.server);
      SetText(d, IDC_ALERT_PORT, c.port);
      PostClick(d, IDOK);
    });
    if (c.stored)
      EXPECT_EQ(IniValue("PELDOR", "AlertEMailSMTPPort"), c.stored) << c.server << ":" << c.port;
    else
      EXPECT_FALSE(IniHasKey("PELDOR", "AlertEMailSMTPPort")) << c.server << ":" << c.port;
  }
}

TEST_F(AlertDialog, CancelSavesNothing) {
  INT_PTR r = Run([&](HWND d) {
    Fill(d, Form{});
    PostClick(d, IDCANCEL);
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(IniKeys("PELDOR"), (std::vector<std::string>{"WebPort"}));
}

TEST_F(AlertDialog, PlainTestAlertArrivesWithItsExactLines) {
  StartPeer();
  std::vector<MessageBoxCall> boxes = SendTest(Form{});
  ExpectOneBox(boxes, "Message submitted", MB_ICONINFORMATION);
  ASSERT_TRUE(peer_->WaitForEvents("message", 1));
  PeerEvent m = Messages()[0];
  EXPECT_EQ(m.Get("mail_from"), kSender);
  EXPECT_EQ(m.Get("opening"), "HELO");
  EXPECT_EQ(Normalised(m.Get("data"), stampBefore_),
            (Lines{"From: gw@tarvex.example", "To: ops@x.example", "Date: <now>",
                   "X-Mailer: Tarvex SMS/MMS Gateway v2012.11.30", "Subject:  TarvexSMS Alert - Information", "",
                   "This is a test alert message", "<stamp>", "", ""}));
  // HELO without TLS, no AUTH without a user name, QUIT at the end
  Lines d = peer_->Dialogue();
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d[0].rfind("S: 220 ", 0), 0u) << d[0];
  EXPECT_EQ(d[1].rfind("C: HELO ", 0), 0u) << d[1];
  EXPECT_GT(d[1].size(), 8u);
  for (const std::string& l : d) EXPECT_EQ(l.find("AUTH"), std::string::npos) << l;
  EXPECT_TRUE(peer_->Events("auth").empty());
  EXPECT_NE(std::find(d.begin(), d.end(), "C: QUIT"), d.end());
}

TEST_F(AlertDialog, TwoRecipientsGiveTwoRcptToAndOneToLine) {
  StartPeer();
  Form f;
  f.recipients = "a@x.example,  b@y.example";
  ExpectOneBox(SendTest(f), "Message submitted", MB_ICONINFORMATION);
  ASSERT_TRUE(peer_->WaitForEvents("message", 1));
  Lines d = peer_->Dialogue();
  Lines rcpt;
  for (const std::string& l : d)
    if (l.rfind("C: RCPT", 0) == 0) rcpt.push_back(l);
  EXPECT_EQ(rcpt, (Lines{"C: RCPT TO:<a@x.example>", "C: RCPT TO:<b@y.example>"}));
  EXPECT_NE(Messages()[0].json.find("\"rcpt_to\":[\"a@x.example\",\"b@y.example\"]"), std::string::npos);
  EXPECT_EQ(SplitLines(Messages()[0].Get("data"))[1], "To: a@x.example, b@y.example");
}

TEST_F(AlertDialog, LoginWithUserNameAndPassword) {
  StartPeer({.user = "alerts", .password = "pa ss"});
  Form f;
  f.user = "alerts";
  f.password = "pa ss";
  ExpectOneBox(SendTest(f), "Message submitted", MB_ICONINFORMATION);
  std::vector<PeerEvent> auth = peer_->Events("auth");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].Get("method"), "LOGIN");
  EXPECT_EQ(auth[0].Get("username"), "alerts");
  EXPECT_EQ(auth[0].Get("password"), "pa ss");
  ASSERT_TRUE(peer_->WaitForEvents("message", 1));
  EXPECT_EQ(peer_->Events("mail_from")[0].Get("user"), "alerts");
  Lines d = peer_->Dialogue();
  EXPECT_NE(std::find(d.begin(), d.end(), "C: AUTH LOGIN"), d.end());
  EXPECT_NE(std::find(d.begin(), d.end(), "C: YWxlcnRz"), d.end());  // base64 of the user name
}

TEST_F(AlertDialog, WhatTheServerRefusesIsReportedAndNothingIsSent) {
  struct Case {
    const char* name;
    SmtpPeerOptions peer;
    std::string recipients;
    std::string password;
    std::string text;
  } cases[] = {
      {"wrong password", {.user = "alerts", .password = "right"}, "ops@x.example", "wrong", kAuthFailed},
      {"554 greeting", {.greetingCode = 554}, "ops@x.example", "",
       "SMTP Server rejected sender address:  gw@tarvex.example"},
      {"refused sender", {.refuseSender = kSender}, "ops@x.example", "",
       "SMTP Server rejected sender address:  gw@tarvex.example"},
      {"refused recipient", {.refuseRcpt = "b@y.example"}, "a@x.example, b@y.example, c@z.example", "",
       "SMTP Server rejected recipient address:  b@y.example"},
  };
  for (const Case& c : cases) {
    StartPeer(c.peer);
    Form f;
    f.recipients = c.recipients;
    if (!c.password.empty()) {
      f.user = "alerts";
      f.password = c.password;
    }
    ExpectOneBox(SendTest(f), c.text, MB_ICONERROR);
    EXPECT_TRUE(Messages().empty()) << c.name;
    Lines d = peer_->Dialogue();
    EXPECT_EQ(std::find(d.begin(), d.end(), "C: DATA"), d.end()) << c.name;
    EXPECT_EQ(std::find(d.begin(), d.end(), "C: RCPT TO:<c@z.example>"), d.end()) << c.name;
    if (c.peer.greetingCode) {
      // refused at the greeting: not a single command follows
      for (const std::string& l : d) EXPECT_NE(l.rfind("C:", 0), 0u) << l;
    }
    peer_.reset();
  }
}

TEST_F(AlertDialog, StartTlsThenEhloAfterAMultiLineReplyReadToItsEnd) {
  // each line after a continuation line comes 300 ms later
  StartPeer({.mode = "starttls", .lineDelayMs = 300});
  Form f;
  f.ssl = true;
  ExpectOneBox(SendTest(f), "Message submitted", MB_ICONINFORMATION);
  ASSERT_TRUE(peer_->WaitForEvents("message", 1));
  PeerEvent m = Messages()[0];
  EXPECT_EQ(m.Get("opening"), "EHLO");
  EXPECT_EQ(m.Get("secure"), "true");
  EXPECT_EQ(peer_->Events("secure").size(), 1u);
  Lines d = peer_->Dialogue();
  ASSERT_GE(d.size(), 4u);
  EXPECT_EQ(d[1].rfind("C: EHLO ", 0), 0u) << d[1];
  // the whole EHLO reply, last line included, before STARTTLS is sent
  size_t starttls = std::find(d.begin(), d.end(), "C: STARTTLS") - d.begin();
  ASSERT_LT(starttls, d.size());
  ASSERT_GT(starttls, 3u);
  EXPECT_EQ(d[starttls - 1].rfind("S: 250 ", 0), 0u) << d[starttls - 1];
  for (size_t i = 2; i + 1 < starttls; ++i) EXPECT_EQ(d[i].rfind("S: 250-", 0), 0u) << d[i];
  EXPECT_EQ(d.back().rfind("S: 220 ", 0), 0u);  // the plain part ends with the go-ahead
}

TEST_F(AlertDialog, TlsFromTheFirstByte) {
  StartPeer({.mode = "tls"});
  Form f;
  f.ssl = true;
  ExpectOneBox(SendTest(f), "Message submitted", MB_ICONINFORMATION);
  ASSERT_TRUE(peer_->WaitForEvents("message", 1));
  PeerEvent m = Messages()[0];
  EXPECT_EQ(m.Get("opening"), "EHLO");
  EXPECT_EQ(m.Get("secure"), "true");
  EXPECT_EQ(SplitLines(m.Get("data"))[0], "From: gw@tarvex.example");
}

TEST_F(AlertDialog, TlsWithoutTheTlsLibraryIsRefused) {
  StartPeer({.mode = "starttls"});
  TlsLink saved = Libs().tls;
  Libs().tls = TlsLink{};
  Form f;
  f.ssl = true;
  std::vector<MessageBoxCall> boxes = SendTest(f);
  Libs().tls = saved;
  ExpectOneBox(boxes,
               "SSL Connection failed for SMTP server 127.0.0.1:" + std::to_string(peer_->Port()) +
                   " (the SSL/TLS library is not available)",
               MB_ICONERROR);
  Lines d = peer_->Dialogue();
  for (const std::string& l : d) EXPECT_NE(l.rfind("C:", 0), 0u) << l;
  EXPECT_TRUE(Messages().empty());
}

TEST_F(AlertDialog, AServerThatNeverAnswersEndsWithinTheBoundedWaits) {
  StartPeer({.silent = true});
  FakeClock clock;
  SetClock(&clock);
  DWORD start = GetTickCount();
  std::vector<MessageBoxCall> boxes = SendTest(Form{});
  DWORD took = GetTickCount() - start;
  SetClock(nullptr);
  ExpectOneBox(boxes, "SMTP Server rejected sender address:  gw@tarvex.example", MB_ICONERROR);
  // the greeting wait ran its 15 s on the clock seam, not in real time
  EXPECT_GE(clock.slept_, 15000u);
  EXPECT_LT(clock.slept_, 4 * 15000u);
  EXPECT_LT(took, 10000u);
  EXPECT_EQ(peer_->Events("connect").size(), 1u);
}

TEST_F(AlertDialog, UnreachableServerAndIncompleteFields) {
  // a port nothing listens on: bound, then closed
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, (sockaddr*)&a, sizeof a), 0);
  int len = sizeof a;
  getsockname(s, (sockaddr*)&a, &len);
  unsigned port = ntohs(a.sin_port);
  closesocket(s);
  Form f;
  f.port = std::to_string(port);
  ExpectOneBox(SendTest(f), "Unable to connect to SMTP server 127.0.0.1:" + std::to_string(port), MB_ICONERROR);

  StartPeer();
  struct Case {
    const char* recipients;
    const char* sender;
    int focus;
  } cases[] = {{"ops", kSender, IDC_ALERT_RECIP}, {"ops@x.example", "", IDC_ALERT_SENDER}};
  for (const Case& c : cases) {
    MessageBoxRecorder boxes;
    bool focused = false;
    Run([&](HWND d) {
      Form g;
      g.recipients = c.recipients;
      g.sender = c.sender;
      Fill(d, g);
      Click(d, IDC_ALERT_TEST);
      focused = HasFocus(d, c.focus);
    });
    ExpectOneBox(boxes.calls, "Field is required", MB_ICONERROR);
    EXPECT_TRUE(focused) << c.recipients;
  }
  EXPECT_TRUE(peer_->Events("connect").empty());
}

// Without an SMTP server the test alert is handed to the MMSC service.
class AlertToMmsc : public AlertDialog {
 protected:
  void SetUp() override {
    AlertDialog::SetUp();
    RemoveTree(outDir_);
    lib_ = std::make_unique<MmscServiceLibrary>(
        std::initializer_list<const char*>{"InstallMMSCService", "RemoveMMSCService"});
    ASSERT_TRUE(lib_->Bound());
    lib_->Remove(1);
  }
  void TearDown() override {
    if (lib_ && lib_->Bound()) lib_->Remove(1);
    RemoveTree(outDir_);
  }
  std::string File(unsigned n) { return ReadText(outDir_ + "ALERTTEST" + std::to_string(n) + ".RFC"); }
  bool Exists(unsigned n) {
    return GetFileAttributesA((outDir_ + "ALERTTEST" + std::to_string(n) + ".RFC").c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  Form NoServer() {
    Form f;
    f.server = "";
    f.recipients = "a@x.example,  b@y.example";
    return f;
  }
  std::string outDir_ = ProgramDirForTests() + "MMSCOUT\\";
  std::unique_ptr<MmscServiceLibrary> lib_;
};

TEST_F(AlertToMmsc, RefusedWhileTheMmscServiceIsNotRunning) {
  ExpectOneBox(SendTest(NoServer()), kMmscInactive, MB_ICONERROR);
  EXPECT_FALSE(Exists(1));
}

TEST_F(AlertToMmsc, OneFilePerRecipientNumberedFromOneOnEachPress) {
  ASSERT_TRUE(lib_->Install(1));
  ASSERT_TRUE(WaitForState("TarvexMMSC", SERVICE_RUNNING));
  for (int press = 0; press < 2; ++press) {
    std::vector<MessageBoxCall> boxes = SendTest(NoServer());
    ASSERT_EQ(boxes.size(), 2u) << press;
    for (const MessageBoxCall& b : boxes) {
      EXPECT_EQ(b.text, "Message queued for sending");
      EXPECT_EQ(b.type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    }
    const char* to[] = {"a@x.example", "b@y.example"};
    for (unsigned n = 1; n <= 2; ++n)
      EXPECT_EQ(Normalised(File(n), stampBefore_),
                (Lines{std::string("To: ") + to[n - 1], std::string("X-MMSC-RCPT-TO: ") + to[n - 1], "Date: <now>",
                       "From: gw@tarvex.example", "X-Mailer: Tarvex SMS/MMS Gateway v2012.11.30",
                       "Subject:  TarvexSMS Alert - Information", "", "This is a test alert message", "<stamp>",
                       ""}))
          << n;
    EXPECT_FALSE(Exists(3));
  }
}

TEST_F(AlertToMmsc, AFileThatCannotBeCreatedIsNamed) {
  ASSERT_TRUE(lib_->Install(1));
  ASSERT_TRUE(WaitForState("TarvexMMSC", SERVICE_RUNNING));
  // a file where the directory should be
  std::string dir = outDir_.substr(0, outDir_.size() - 1);
  HANDLE h = CreateFileA(dir.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  std::vector<MessageBoxCall> boxes = SendTest(NoServer());
  DeleteFileA(dir.c_str());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Unable to create file");
  EXPECT_EQ(boxes[0].text, outDir_ + "ALERTTEST1.RFC");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
}
}  // namespace
