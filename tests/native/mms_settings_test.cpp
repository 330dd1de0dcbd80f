#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modem/mms_settings_rules.h"
#include "users/user_record.h"

namespace {
using namespace tarvex::modem;
using Lines = std::vector<std::string>;

TEST(MmsSettings, IPv4Normalisation) {
  struct Case {
    const char* typed;
    const char* address;  // nullptr: not an address
  } cases[] = {
      {"10.1.2.3", "10.1.2.3"},
      {"010.001.000.005", "10.1.0.5"},
      {"0000000000000000000192.168.1.1", "192.168.1.1"},
      {"  10.0.0.1", "10.0.0.1"},
      {"10.0.0.1 \t\r\n", "10.0.0.1"},
      {"10.0.0.1\x7f", "10.0.0.1"},
      {"10.1", "10.1.0.0"},
      {"10..1", "10.0.1.0"},
      {"7", "7.0.0.0"},
      {"1.2.3.", "1.2.3.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"256.1.1.1", nullptr},
      {"1.2.3.4.5", nullptr},
      {"1.2.3.4.", nullptr},
      {"1.2.3.-4", nullptr},
      {"\t10.0.0.1", nullptr},
      {"10.0.0.1x", nullptr},
      {"10. 0.0.1", nullptr},
      {"...", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {"wap.example.com", nullptr},
      {"99999999999999999999999", nullptr},
  };
  for (const Case& c : cases) {
    auto got = NormalisedIPv4(c.typed);
    if (c.address) {
      ASSERT_TRUE(got.has_value()) << c.typed;
      EXPECT_EQ(*got, c.address) << c.typed;
    } else {
      EXPECT_FALSE(got.has_value()) << c.typed << " -> " << got.value_or("");
    }
  }
}

TEST(MmsSettings, StoredWapGateway) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"010.020.030.040", "10.20.30.40"},
      {" 10.0.0.1  ", "10.0.0.1"},
      {"wap.example.com  \t", "wap.example.com"},
      {"  wap.example.com", "  wap.example.com"},
      {"http://10.0.0.1:9201", "http://10.0.0.1:9201"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WapGatewayForStore(c.typed), c.stored) << c.typed;
}

TEST(MmsSettings, GatewayAcceptedByTheTest) {
  struct Case {
    const char* typed;
    bool accepted;
    const char* dialled;
  } cases[] = {
      {"010.0.0.9", true, "10.0.0.9"},
      {"http://wap.example.com", true, "http:wap.example.com"},
      {"HTTP://10.0.0.1", true, "HTTP:10.0.0.1"},
      {"http:wap", true, "http:wap"},
      {"wap: 10.0.0.1", true, "wap: 10.0.0.1"},
      {"xxxxx10.0.0.1", true, "xxxxx10.0.0.1"},
      {"wap.example.com", false, "wap.example.com"},
      {"10.0.0.300", false, "10.0.0.300"},
      {"xxxxx", false, "xxxxx"},
      {"https://wap", false, "https://wap"},
  };
  for (const Case& c : cases) {
    TestGateway g = GatewayForTest(c.typed);
    EXPECT_EQ(g.accepted, c.accepted) << c.typed;
    EXPECT_EQ(g.gateway, c.dialled) << c.typed;
  }
}

TEST(MmsSettings, MmsUrlLosesItsScheme) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {{"http://mms.example.com/mms", "mms.example.com/mms"},
               {"HTTP://mms.example.com", "mms.example.com"},
               {"mms.example.com", "mms.example.com"},
               {"https://mms.example.com", "https://mms.example.com"},
               {"http:/x", "http:/x"},
               {"http://", ""},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(MmsUrlForStore(c.typed), c.stored) << c.typed;
}

TEST(MmsSettings, RoutingRead) {
  struct Case {
    const char* value;
    MmsRoute route;
    const char* text;
  } cases[] = {{"", MmsRoute::MmsIn, ""},
               {"localuser:bob", MmsRoute::LocalUser, "bob"},
               {"LocalUser:a@b", MmsRoute::LocalUser, "a@b"},
               {"localuser:", MmsRoute::LocalUser, ""},
               {"ops@example.com", MmsRoute::Email, "ops@example.com"},
               {"vasp1", MmsRoute::Vasp, "vasp1"},
               {"localuser", MmsRoute::Vasp, "localuser"}};
  for (const Case& c : cases) {
    MmsRouting r = ReadMmsRouting(c.value);
    EXPECT_EQ(r.route, c.route) << c.value;
    EXPECT_EQ(r.text, c.text) << c.value;
  }
}

TEST(MmsSettings, RoutingWritten) {
  struct Case {
    MmsRouting routing;
    const char* value;
  } cases[] = {{{MmsRoute::MmsIn, "ignored"}, ""},
               {{MmsRoute::Vasp, "vasp1"}, "vasp1"},
               {{MmsRoute::Email, "ops@example.com"}, "ops@example.com"},
               {{MmsRoute::Email, "ops.example.com"}, ""},
               {{MmsRoute::LocalUser, "bob"}, "localuser:bob"},
               {{MmsRoute::LocalUser, ""}, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(MmsRoutingValue(c.routing), c.value) << c.routing.text;
    // what is stored reads back as the same choice
    if (*c.value) EXPECT_EQ(ReadMmsRouting(c.value).route, c.routing.route) << c.value;
  }
}

TEST(MmsSettings, ModemUsedList) {
  struct Case {
    const char* what;
    Lines modems, list, ports;
    Lines sorted, appended;
  } cases[] = {
      {"nothing found", {}, {}, {}, {"(none)"}, {}},
      {"TAPI modems and COM connections sort together; other entries are left out",
       {"Zoom 56k", "Acme GPRS"},
       {"COM7:", "SMPP - host:2775", "com2:", "IPModem - h:23", "COM9"},
       {},
       {"(none)", "Acme GPRS", "com2:", "COM7:", "Zoom 56k"},
       {}},
      {"the list ends at its first empty value",
       {},
       {"COM4:", "", "COM5:"},
       {},
       {"(none)", "COM4:"},
       {}},
      {"free ports follow in port order, listed ones (any case) left out",
       {},
       {"com3:"},
       {"COM1:", "COM3:", "COM10:", "COM2:"},
       {"(none)", "com3:"},
       {"COM1:", "COM10:", "COM2:"}},
  };
  for (const Case& c : cases) {
    ModemUsedLines lines = ModemUsedList(c.modems, c.list, c.ports);
    EXPECT_EQ(lines.sorted, c.sorted) << c.what;
    EXPECT_EQ(lines.appended, c.appended) << c.what;
  }
}

TEST(MmsSettings, ModemConnectionLines) {
  EXPECT_TRUE(IsModemConnection("Modem: Acme"));
  EXPECT_TRUE(IsModemConnection("MODEM:x"));
  EXPECT_FALSE(IsModemConnection("My Modem: x"));
  EXPECT_FALSE(IsModemConnection("Office VPN"));
  EXPECT_EQ(ModemOfConnection("modem: Acme GPRS").value_or("-"), "Acme GPRS");
  EXPECT_EQ(ModemOfConnection("Modem: ").value_or("-"), "");
  EXPECT_FALSE(ModemOfConnection("Modem:Acme").has_value());
  EXPECT_FALSE(ModemOfConnection("Office VPN").has_value());
}

TEST(MmsSettings, UsersOfferedForRouting) {
  struct Case {
    bool accept, smtp, webDisabled;
    bool offered;
  } cases[] = {{true, false, false, true},  {true, true, true, true},    {true, false, true, false},
               {false, true, false, false}, {false, false, false, false}};
  for (const Case& c : cases) {
    tarvex::users::UserRecord r;
    r.name = "bob";
    r.acceptReceived = c.accept;
    r.smtpLogin = c.smtp;
    r.webLoginDisabled = c.webDisabled;
    EXPECT_EQ(OffersMmsRouting(tarvex::users::EncodeUserRecord(r)), c.offered)
        << c.accept << c.smtp << c.webDisabled;
  }
  EXPECT_FALSE(OffersMmsRouting(std::string(100, '\1')));
}

TEST(MmsSettings, Mm7VaspAccounts) {
  EXPECT_TRUE(IsMm7VaspAccount("vasp1", "MM7"));
  EXPECT_TRUE(IsMm7VaspAccount("vasp1", "mm7"));
  EXPECT_FALSE(IsMm7VaspAccount("vasp1", "MM7 "));
  EXPECT_FALSE(IsMm7VaspAccount("vasp1", "EAIF"));
  EXPECT_FALSE(IsMm7VaspAccount(".hidden", "MM7"));
  EXPECT_FALSE(IsMm7VaspAccount("", "MM7"));
}

// The dial-up library as the GPRS steps see it: scripted context ids, and
// every call and question written down.
struct ScriptedGprs {
  std::vector<uint16_t> ids;  // answers of ModemGetCIDForAPN in call order
  bool updateBound = true;
  int updateResult = 0;
  bool rebootYes = false;
  std::vector<std::string> log;

  GprsOutcome Run() {
    size_t next = 0;
    GprsContextCalls calls;
    calls.contextId = [&](int create) {
      log.push_back("cid(" + std::to_string(create) + ")");
      return next < ids.size() ? ids[next++] : uint16_t(0);
    };
    if (updateBound)
      calls.updateInitStrings = [&] {
        log.push_back("update");
        return updateResult;
      };
    calls.warn = [&](const std::string& text) { log.push_back("warn:" + text); };
    calls.askReboot = [&](const std::string& text) {
      log.push_back("ask:" + text);
      return rebootYes;
    };
    return RunGprsContextSteps(calls);
  }
};

TEST(MmsSettings, GprsContextSteps) {
  const std::string ask = std::string("ask:") + kRebootQuestion;
  struct Case {
    const char* what;
    ScriptedGprs gprs;
    GprsOutcome outcome;
    Lines log;
  } cases[] = {
      {"context exists", {{3}}, GprsOutcome::Dial, {"cid(0)"}},
      {"modem does not answer", {{0, 0}}, GprsOutcome::Dial, {"cid(0)", "cid(1)", std::string("warn:") + kNoGprsAnswer}},
      {"defined and found again", {{0, 2, 2}}, GprsOutcome::Dial, {"cid(0)", "cid(1)", "cid(0)"}},
      {"defined but not found, no driver update", {{0, 2, 0}, false}, GprsOutcome::Dial, {"cid(0)", "cid(1)", "cid(0)"}},
      {"driver update fails",
       {{0, 2, 1}, true, 0},
       GprsOutcome::Dial,
       {"cid(0)", "cid(1)", "cid(0)", "update", std::string("warn:") + kBadGprsAnswer}},
      {"driver updated, reboot declined", {{0, 2, 0}, true, 1, false}, GprsOutcome::Dial,
       {"cid(0)", "cid(1)", "cid(0)", "update", ask}},
      {"driver updated, reboot accepted", {{0, 2, 0}, true, 1, true}, GprsOutcome::Reboot,
       {"cid(0)", "cid(1)", "cid(0)", "update", ask}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.gprs.Run(), c.outcome) << c.what;
    EXPECT_EQ(c.gprs.log, c.log) << c.what;
  }
}

TEST(MmsSettings, ResultMessages) {
  using R = ResultIcon;
  struct Case {
    int result;
    std::optional<std::string> libraryText;
    const char* text;
    R icon;
  } cases[] = {
      {0, "ignored", "Connection Test OK!", R::Information},
      {1, "ignored", "Unable to connect to WAP Gateway", R::Error},
      {2, "ignored", "Connection Failed", R::Error},
      {-5, "ignored", "Connection Failed", R::Error},
      {599, "ignored", "Connection Failed", R::Error},
      {600, std::nullopt, "Connection Failed\r\nRAS Error 600\r\n", R::Error},
      {678, "The remote computer did not respond.", "Connection Failed\r\nRAS Error 678\r\nThe remote computer did not respond.",
       R::Error},
      {799, "", "Connection Failed\r\nRAS Error 799\r\n", R::Error},
      {800, "ignored", "Connection Failed", R::Error},
  };
  for (const Case& c : cases) {
    TestResultMessage m = ConnectionTestResult(c.result, c.libraryText);
    EXPECT_EQ(m.text, c.text) << c.result;
    EXPECT_EQ(m.icon, c.icon) << c.result;
  }
  std::string head = "Connection Failed\r\nRAS Error 678\r\n";
  TestResultMessage longText = ConnectionTestResult(678, std::string(1000, 'e'));
  EXPECT_EQ(longText.text.size(), kResultMessageMax);
  EXPECT_EQ(longText.text.substr(0, head.size()), head);
}
}  // namespace
