#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "modem/at_answer.h"
#include "modem/at_channel.h"
#include "modem/device_name.h"
#include "modem/modem_test_rules.h"
#include "modem/unescape_crlf.h"

namespace {
using namespace tarvex::modem;

TEST(ModemAnswer, FinalResultCodes) {
  struct Case {
    const char* answer;
    bool ok, ends;
  } cases[] = {
      {"\r\nOK\r\n", true, true},
      {"ATE0V1\rOK", true, true},
      {"OK\r\n", false, false},  // at the very start: not a line we saw begin
      {"\nOK", true, true},
      {"\r\nok\r\n", false, false},
      {"\r\nERROR\r\n", false, true},
      {"\r\n+CME ERROR: 16\r\n", false, true},
      {"\r\n+CMS ERROR: 302", false, true},
      {"\r\nerror\r\n", false, false},
      {"\r\n> ", false, false},
      {"", false, false},
      {"\r\nO", false, false},
      {"NOK", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOk(c.answer), c.ok) << c.answer;
    EXPECT_EQ(EndsResponse(c.answer), c.ends) << c.answer;
  }
}

TEST(ModemAnswer, InformationResponses) {
  struct Reset {
    const char* answer;
    bool flag;
  } resets[] = {
      {"\r\n+CFUN: (0,1,4),(0,1)\r\n\r\nOK\r\n", true},
      {"\r\n+CFUN:   (0-1)  ,(0-1)\r\nOK", true},
      {"\r\n+CFUN: (0,1,4)\r\n\r\nOK\r\n", false},
      {"\r\n+CFUN: 0,1\r\nOK", false},
      {"\r\n+CFUN: (0,1\r\nOK", false},
      {"\r\n+CFUN: (0,1)", false},
      {"\r\n+cfun: (0,1),(0,1)\r\nOK", false},
      {"", false},
  };
  for (const Reset& c : resets) EXPECT_EQ(AnnouncesResetFlag(c.answer), c.flag) << c.answer;

  struct Radio {
    const char* answer;
    bool off;
  } radios[] = {
      {"\r\n+CFUN: 1\r\n\r\nOK\r\n", false}, {"\r\n+CFUN:  1\r\nOK", false}, {"\r\n+CFUN: 0\r\nOK", true},
      {"\r\n+CFUN: 4\r\nOK", true},          {"\r\n+CFUN:", true},             {"\r\nERROR\r\n", false},
      {"\r\n+CFUN: 10\r\nOK", false},
  };
  for (const Radio& c : radios) EXPECT_EQ(RadioIsOff(c.answer), c.off) << c.answer;

  struct Cops {
    const char* answer;
    Operator state;
  } cops[] = {
      {"\r\n+COPS: 0,0,\"Operator\"\r\n\r\nOK\r\n", Operator::Registered},
      {"\r\n+COPS:0 , 2,\"26201\"\r\nOK", Operator::Registered},
      {"\r\n+COPS: 0\r\n\r\nOK\r\n", Operator::Searching},
      {"\r\n+COPS: \r\nOK", Operator::Searching},
      {"\r\n+COPS:", Operator::Searching},
      {"\r\nOK\r\n", Operator::NoAnswer},
      {"\r\n+CME ERROR: 30\r\n", Operator::NoAnswer},
  };
  for (const Cops& c : cops) EXPECT_EQ(OperatorState(c.answer), c.state) << c.answer;
}

TEST(ModemDeviceName, FormsAndDerivedNames) {
  struct Case {
    std::string name;
    DeviceForm form;
    std::string recovery;  // RecoveryPortName
    std::string path;      // DevicePathName of the recovery name
  } cases[] = {
      {"COM1:", DeviceForm::Direct, "COM1:", "\\\\.\\COM1"},
      {"COM12:", DeviceForm::Direct, "COM12:", "\\\\.\\COM12"},
      {"COM:", DeviceForm::Direct, "COM:", "\\\\.\\COM"},
      {"COM3", DeviceForm::Tapi, "COM3:", "\\\\.\\COM3"},
      {"com3:", DeviceForm::Tapi, "com3:", "\\\\.\\com3"},
      {"COM3:x", DeviceForm::Tapi, "COM3:x:", "\\\\.\\COM3:x"},
      {"COM1A:", DeviceForm::Tapi, "COM1A:", "\\\\.\\COM1A"},
      {"Standard 33600 bps Modem", DeviceForm::Tapi, "Standard 33600 bps Modem", ""},
      {"IPModem - 10.0.0.1:23", DeviceForm::IpModem, "IPModem - 10.0.0.1:23", ""},
      {"ipmodem - h:23", DeviceForm::IpModem, "ipmodem - h:23", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormOf(c.name), c.form) << c.name;
    EXPECT_EQ(RecoveryPortName(c.name), c.recovery) << c.name;
    EXPECT_EQ(DevicePathName(RecoveryPortName(c.name)), c.path) << c.name;
  }
  std::string longName(150, 'x');
  EXPECT_EQ(SavedPortName(longName), std::string(99, 'x'));
  // a COM name cut at 99 characters still gets its colon
  EXPECT_EQ(RecoveryPortName("COM" + std::string(147, '1')), "COM" + std::string(96, '1') + ":");
}

TEST(ModemDeviceName, MessageTexts) {
  EXPECT_EQ(AccessMessage("COM4:", 2, "The system cannot find the file specified.\r\n"),
            "Unable to access modem at COM4: -- Error 2 -- The system cannot find the file specified.\r\n");
  EXPECT_EQ(AccessMessage("COM4:", 5, "Access denied.\r\n"),
            "Unable to access modem at COM4: -- Error 5 -- Access denied.\r\n"
            "\r\nAnother application is already using this device.");
  std::string longText(600, 'y');
  EXPECT_EQ(AccessMessage("COM4:", 0x1F, longText).size(), kMessageMax);
  EXPECT_EQ(HexCode(0x80000048u), "80000048");
  EXPECT_EQ(HexCode(0x1Fu), "1F");
  EXPECT_EQ(WithAnswer("Invalid PIN --\r\n\r\n", std::string(600, 'e')).size(), kMessageMax);
  EXPECT_EQ(DcbText(9600), "baud=9600 parity=N data=8 stop=1");
}

TEST(ModemUnescape, BackslashSequences) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"ATZ\\r", "ATZ\r"},
      {"login:\\r\\n", "login:\r\n"},
      {"\\n\\r", "\n\r"},
      {"a\\\\r", "a\\\r"},
      {"\\", "\\"},
      {"\\x\\", "\\x\\"},
      {"", ""},
      {"plain", "plain"},
      {"\\R\\N", "\\R\\N"},
  };
  for (Case& c : cases) {
    std::string s = c.in;
    UnescapeCrLf(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// A modem that answers each command from a table; the answers of one command
// are used in turn, the last one again and again. Unknown commands get
// nothing back.
class TableModem : public AtChannel {
 public:
  std::map<std::string, std::vector<std::string>> answers;
  std::vector<std::string> failingSends;
  std::vector<std::string> log;  // sent commands; reads as "read <s>", pauses as "pause <ms>"

  bool Send(std::string_view bytes) override {
    std::string cmd(bytes);
    log.push_back(cmd);
    for (const std::string& f : failingSends)
      if (f == cmd) return false;
    auto it = answers.find(cmd);
    if (it == answers.end()) {
      pending_.clear();
    } else {
      size_t& n = used_[cmd];
      pending_ = it->second[std::min(n, it->second.size() - 1)];
      ++n;
    }
    return true;
  }
  std::string Read(unsigned seconds) override {
    log.push_back("read " + std::to_string(seconds));
    std::string r;
    r.swap(pending_);
    return r;
  }
  void Pause(uint32_t ms) override { log.push_back("pause " + std::to_string(ms)); }

  size_t Count(const std::string& entry) const { return (size_t)std::count(log.begin(), log.end(), entry); }

 private:
  std::string pending_;
  std::map<std::string, size_t> used_;
};

constexpr const char* kOk = "\r\nOK\r\n";
constexpr const char* kError = "\r\nERROR\r\n";

// A modem that passes: radio on, SIM ready, PDU mode, a prompt after AT+CMGS.
TableModem GoodModem() {
  TableModem m;
  m.answers = {
      {"AT+CFUN?\r", {"\r\n+CFUN: 1\r\n\r\nOK\r\n"}},
      {"AT+CPIN?\r", {"\r\n+CPIN: READY\r\n\r\nOK\r\n"}},
      {"ATE0V1\r", {kOk}},
      {"AT+CSMS=0\r", {"\r\n+CSMS: 1,1,1\r\n\r\nOK\r\n"}},
      {"AT+CSMS=128\r", {"\r\n+CSMS: 1,1,1\r\n\r\nOK\r\n"}},
      {"AT+CMGF=0\r", {kOk}},
      {"AT+CMGF=1\r", {kOk}},
      {"AT+CMGS=86\r", {"\r\n> "}},
      {"AT+CMGS=\"123456789\"\r", {"\r\n> "}},
      {"AT\r", {kOk}},
  };
  return m;
}

struct Shown : TestReport {
  std::vector<std::pair<std::string, bool>> boxes;
  void Show(const std::string& text, bool success) override { boxes.emplace_back(text, success); }
};

TEST(ModemTestSequence, Outcomes) {
  struct Case {
    const char* what;
    std::string pin;
    std::map<std::string, std::vector<std::string>> change;  // replaces answers of GoodModem
    std::vector<std::string> failingSends;
    bool passes;
    std::string lastBox;
    std::vector<std::string> mustSend, mustNotSend;
  } cases[] = {
      {"good modem, no PIN", "", {}, {}, true, "Modem successfully tested!", {"AT+CMGS=86\r", "\x1b"}, {"AT+CPIN?\r"}},
      {"empty PIN skips the PIN though the SIM asks",
       "",
       {{"AT+CPIN?\r", {"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"}}, {"ATE0V1\r", {"\r\n+CME ERROR: 11\r\n"}}},
       {},
       false,
       "Error initializing modem --\r\n\r\n\r\n+CME ERROR: 11\r\n",
       {},
       {"AT+CPIN?\r"}},
      {"READY in lower case: no PIN sent",
       "1234",
       {{"AT+CPIN?\r", {"\r\n+CPIN: ready\r\n\r\nOK\r\n"}}},
       {},
       true,
       "Modem successfully tested!",
       {"AT+CPIN?\r"},
       {"AT+CPIN=\"1234\"\r"}},
      {"PIN accepted",
       "1234",
       {{"AT+CPIN?\r", {"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n", "\r\n+CPIN: READY\r\n\r\nOK\r\n"}},
        {"AT+CPIN=\"1234\"\r", {kOk}}},
       {},
       true,
       "Modem successfully tested!",
       {"AT+CPIN=\"1234\"\r"},
       {}},
      {"wrong PIN",
       "9999",
       {{"AT+CPIN?\r", {"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"}}, {"AT+CPIN=\"9999\"\r", {"\r\n+CME ERROR: 16\r\n"}}},
       {},
       false,
       "Invalid PIN --\r\n\r\n\r\n+CME ERROR: 16\r\n",
       {},
       {"ATE0V1\r"}},
      {"wrong PIN echoed by the modem: the PIN is masked",
       "9999",
       {{"AT+CPIN?\r", {"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"}},
        {"AT+CPIN=\"9999\"\r", {"AT+CPIN=\"9999\"\r\r\n+CME ERROR: 16\r\n"}}},
       {},
       false,
       "Invalid PIN --\r\n\r\nAT+CPIN=\"****\"\r\r\n+CME ERROR: 16\r\n",
       {},
       {}},
      {"PIN send fails: the test goes on",
       "1234",
       {{"AT+CPIN?\r", {"\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"}}},
       {"AT+CPIN=\"1234\"\r"},
       true,
       "Modem successfully tested!",
       {},
       {}},
      {"second ATE0V1 refused",
       "",
       {{"ATE0V1\r", {kOk, kError}}},
       {},
       false,
       "Error initialising modem --\r\n\r\n\r\nERROR\r\n",
       {},
       {"AT+CSMS=0\r"}},
      {"silent on ATE0V1", "", {{"ATE0V1\r", {""}}}, {}, false, "Error waiting for initialization response from modem", {}, {}},
      {"ATE0V1 cannot be sent", "", {}, {"ATE0V1\r"}, false, "Unable to send initialization command to modem", {}, {}},
      {"CSMS refused, radio on: no wait attempts",
       "",
       {{"AT+CSMS=0\r", {kError}}, {"AT+CSMS=128\r", {kError}}},
       {},
       true,
       "Modem successfully tested!",
       {"AT+CSMS=128\r"},
       {"AT+CSMS?\r", "AT+COPS?\r"}},
      {"CSMS silent", "", {{"AT+CSMS=0\r", {""}}}, {}, false, "Error waiting for SMS initialization response from modem", {}, {}},
      {"PDU accepted, CMGS refused: text mode not tried",
       "",
       {{"AT+CMGS=86\r", {kError}}},
       {},
       false,
       "Modem does not properly support command for sending SMS (AT+CMGS - PDU mode)",
       {},
       {"AT+CMGF=1\r"}},
      {"CMGS answered OK at once",
       "",
       {{"AT+CMGS=86\r", {kOk}}},
       {},
       false,
       "Modem does not properly support command for sending SMS (AT+CMGS - PDU mode)",
       {},
       {}},
      {"text mode with a prompt passes",
       "",
       {{"AT+CMGF=0\r", {kError}}},
       {},
       true,
       "Modem successfully tested!",
       {"AT+CMGF=1\r", "AT+CMGS=\"123456789\"\r"},
       {"AT+CMGS=86\r"}},
      {"text mode refused send",
       "",
       {{"AT+CMGF=0\r", {kError}}, {"AT+CMGS=\"123456789\"\r", {"\r\n+CMS ERROR: 500\r\n"}}},
       {},
       false,
       "Modem does not properly support command for sending SMS (AT+CMGS - text mode)",
       {},
       {}},
      {"silent after CMGS passes", "", {{"AT+CMGS=86\r", {""}}}, {}, true, "Modem successfully tested!", {"\x1b", "AT\r"}, {}},
      {"PDU mode silent", "", {{"AT+CMGF=0\r", {""}}}, {}, false,
       "Error waiting for SMS PDU mode initialization response from modem", {}, {"AT+CMGF=1\r"}},
  };
  for (const Case& c : cases) {
    TableModem m = GoodModem();
    for (const auto& [cmd, answers] : c.change) m.answers[cmd] = answers;
    m.failingSends = c.failingSends;
    Shown shown;
    EXPECT_EQ(RunModemTest(m, c.pin, shown), c.passes) << c.what;
    ASSERT_FALSE(shown.boxes.empty()) << c.what;
    EXPECT_EQ(shown.boxes.back().first, c.lastBox) << c.what;
    EXPECT_EQ(shown.boxes.back().second, c.passes) << c.what;
    EXPECT_EQ(shown.boxes.size(), 1u) << c.what;
    for (const std::string& s : c.mustSend) EXPECT_GE(m.Count(s), 1u) << c.what << ": " << s;
    for (const std::string& s : c.mustNotSend) EXPECT_EQ(m.Count(s), 0u) << c.what << ": " << s;
    for (const auto& box : shown.boxes) EXPECT_EQ(box.first.find(c.pin.empty() ? "\x01" : c.pin), std::string::npos);
  }
}

TEST(ModemTestSequence, TextModeMessagesGoOn) {
  TableModem m = GoodModem();
  m.answers["AT+CMGF=0\r"] = {kError};
  m.answers["AT+CMGF=1\r"] = {""};
  Shown shown;
  EXPECT_TRUE(RunModemTest(m, "", shown));
  ASSERT_EQ(shown.boxes.size(), 2u);
  EXPECT_EQ(shown.boxes[0].first, "Error waiting for SMS text mode initialization response from modem");
  EXPECT_FALSE(shown.boxes[0].second);
  EXPECT_EQ(shown.boxes[1].first, "Modem successfully tested!");
}

TEST(ModemTestSequence, RadioOffWaitsForNetworkAndRetriesSmsService) {
  // Radio off; the operator is found on the third query; the SMS service is
  // refused throughout: eight attempts 5 s apart, and the test goes on.
  TableModem m = GoodModem();
  m.answers["AT+CFUN?\r"] = {"\r\n+CFUN: 0\r\n\r\nOK\r\n"};
  m.answers["AT+CFUN=1\r"] = {kOk};
  m.answers["AT+COPS?\r"] = {"\r\n+COPS: 0\r\n\r\nOK\r\n", "\r\n+COPS: 0\r\n\r\nOK\r\n",
                             "\r\n+COPS: 0,0,\"Net\"\r\n\r\nOK\r\n"};
  m.answers["AT+CPMS?\r"] = {"\r\n+CMS ERROR: 314\r\n", "\r\n+CPMS: \"SM\",0,20\r\n\r\nOK\r\n"};
  m.answers["AT+CSMS=0\r"] = {kError};
  m.answers["AT+CSMS=128\r"] = {kError};
  m.answers["AT+CSMS?\r"] = {"\r\n+CSMS: 0,0,0,0\r\n\r\nERROR\r\n"};
  Shown shown;
  EXPECT_TRUE(RunModemTest(m, "", shown));
  EXPECT_EQ(m.Count("AT+CSMS?\r"), 8u);
  EXPECT_EQ(m.Count("AT+CSMS=0\r"), 9u);
  EXPECT_EQ(m.Count("pause 5000"), 8u + 2u);  // 8 attempts, 2 answers while searching
  EXPECT_EQ(m.Count("pause 2000"), 1u);
  EXPECT_EQ(m.Count("AT+CMGF=0\r"), 1u);
}

TEST(ModemTestSequence, SmsServiceAttemptsEndWhenAccepted) {
  TableModem m = GoodModem();
  m.answers["AT+CFUN?\r"] = {"\r\n+CFUN: 0\r\n\r\nOK\r\n"};
  m.answers["AT+CFUN=1\r"] = {kOk};
  m.answers["AT+COPS?\r"] = {"\r\n+COPS: 0,0,\"Net\"\r\nOK\r\n"};
  m.answers["AT+CPMS?\r"] = {kOk};
  m.answers["AT+CSMS=0\r"] = {kError, kError, "\r\n+CSMS: 1,1,1\r\nOK\r\n"};
  m.answers["AT+CSMS=128\r"] = {kError};
  m.answers["AT+CSMS?\r"] = {kError};
  Shown shown;
  EXPECT_TRUE(RunModemTest(m, "", shown));
  // the first attempt ends with AT+CSMS?, the second with AT+CSMS=0 accepted
  EXPECT_EQ(m.Count("AT+CSMS?\r"), 1u);
  EXPECT_EQ(m.Count("AT+CSMS=0\r"), 3u);
  EXPECT_EQ(m.Count("pause 5000"), 2u);
}

TEST(ModemNetwork, WaitForNetworkLimits) {
  struct Case {
    const char* what;
    std::vector<std::string> cops, cpms;
    bool result;
    size_t copsQueries, cpmsQueries;
  } cases[] = {
      {"no +COPS at all: 18 queries at once", {kOk}, {kOk}, false, 18, 0},
      {"never registered", {"\r\n+COPS: 0\r\nOK"}, {kOk}, false, 18, 0},
      {"storage errors ten times", {"\r\n+COPS: 0,0,\"N\"\r\nOK"}, {"\r\n+CMS ERROR: 310\r\n"}, false, 1, 10},
      {"silent", {""}, {kOk}, false, 1, 0},
      {"storage answers", {"\r\n+COPS: 1,0,\"N\"\r\nOK"}, {"\r\n+CPMS: 1\r\nOK"}, true, 1, 1},
  };
  for (const Case& c : cases) {
    TableModem m;
    m.answers["AT+CFUN?\r"] = {"\r\n+CFUN: 1\r\nOK"};
    m.answers["AT+COPS?\r"] = c.cops;
    m.answers["AT+CPMS?\r"] = c.cpms;
    EXPECT_EQ(WaitForNetwork(m), c.result) << c.what;
    EXPECT_EQ(m.Count("AT+COPS?\r"), c.copsQueries) << c.what;
    EXPECT_EQ(m.Count("AT+CPMS?\r"), c.cpmsQueries) << c.what;
  }
}

TEST(ModemReset, CommandsInTurn) {
  struct Case {
    const char* what;
    std::map<std::string, std::vector<std::string>> answers;
    bool result;
    std::vector<std::string> sent;
  } cases[] = {
      {"reset flag announced", {{"AT+CFUN=?\r", {"\r\n+CFUN: (0,1),(0,1)\r\nOK"}}, {"AT+CFUN=1,1\r", {kOk}}}, true,
       {"AT+CFUN=?\r", "AT+CFUN=1,1\r"}},
      {"no reset flag: the Ericsson command",
       {{"AT+CFUN=?\r", {"\r\n+CFUN: (0,1)\r\nOK"}}, {"AT*E2RESET=?\r", {kOk}}, {"AT*E2RESET\r", {kOk}}}, true,
       {"AT+CFUN=?\r", "AT*E2RESET=?\r", "AT*E2RESET\r"}},
      {"AT!RESET", {{"AT!RESET\r", {kOk}}}, true, {"AT+CFUN=?\r", "AT*E2RESET=?\r", "AT!RESET\r"}},
      {"only AT+CFUN=1", {{"AT+CFUN=1\r", {kOk}}}, true, {"AT+CFUN=?\r", "AT*E2RESET=?\r", "AT!RESET\r", "AT+CFUN=1\r"}},
      {"nothing accepted", {{"AT+CFUN=?\r", {"\r\n+CFUN: (0,1),(0,1)\r\nOK"}}, {"AT+CFUN=1,1\r", {kError}}}, false,
       {"AT+CFUN=?\r", "AT+CFUN=1,1\r", "AT*E2RESET=?\r", "AT!RESET\r", "AT+CFUN=1\r"}},
  };
  for (const Case& c : cases) {
    TableModem m;
    m.answers = c.answers;
    EXPECT_EQ(ResetModem(m), c.result) << c.what;
    std::vector<std::string> sent;
    for (const std::string& e : m.log)
      if (e.rfind("read ", 0) != 0) sent.push_back(e);
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}
}  // namespace
