#include <gtest/gtest.h>

#include "service/connection_name.h"
#include "smsc/pending.h"
#include "smsc/status_text.h"

namespace {
using namespace tarvex::smsc;

TEST(SmscNames, SectionNameAndItsReverse) {
  struct Case {
    const char* name;
    const char* section;
    const char* owner;  // what the sweep takes the section for
  } cases[] = {
      {"SMPP - smsc1:2775", "SMPP - smsc1:2775", "SMPP - smsc1:2775"},
      {"smpp - h:1", "smpp - h:1", "smpp - h:1"},
      {"HTTP - h:80", "HTTP - h:80", "HTTP - h:80"},
      {"UCP - h:5000", "UCP - h:5000", "UCP - h:5000"},
      {"CIMD - h:9971", "CIMD - h:9971", "CIMD - h:9971"},
      {"IPModem - 10.0.0.1:23", "IPModem - 10.0.0.1:23", "IPModem - 10.0.0.1:23"},
      {"COM1:", "Modem - COM1:", "COM1:"},
      {"Modem [2]", "Modem - Modem \\x5B2\\x5D", "Modem [2]"},
      {"a]b[c", "Modem - a\\x5Db\\x5Bc", "a]b[c"},
      {"UCP -h:1", "Modem - UCP -h:1", "UCP -h:1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SectionNameFor(c.name), c.section) << c.name;
    EXPECT_EQ(ConnectionNameOfSection(c.section), c.owner) << c.section;
  }
  EXPECT_EQ(RestoreBrackets("Modem - Modem \\x5B2\\x5D"), "Modem - Modem [2]");
  EXPECT_EQ(ConnectionNameOfSection("PELDOR"), "");
  EXPECT_EQ(ConnectionNameOfSection("SMPP"), "");
  EXPECT_EQ(ConnectionNameOfSection("modem - x"), "x");
}

TEST(SmscNames, KindByPrefixWithoutCase) {
  EXPECT_EQ(KindOf("SMPP - a:1"), Kind::Smpp);
  EXPECT_EQ(KindOf("cimd - a:1"), Kind::Cimd);
  EXPECT_EQ(KindOf("Ucp - a:1"), Kind::Ucp);
  EXPECT_EQ(KindOf("ipmodem - a:1"), Kind::IpModem);
  EXPECT_EQ(KindOf("HTTP - a:1"), Kind::Http);
  EXPECT_EQ(KindOf("SMPP-a:1"), Kind::Modem);
  EXPECT_EQ(KindOf(""), Kind::Modem);
}

TEST(SmscNames, ErrorFileAndHostPort) {
  EXPECT_EQ(ErrorFileName("SMPP - smsc1:2775"), "SMPP - smsc1-2775.ERR");
  EXPECT_EQ(ErrorFileName("a/b\\c:d"), "a-b-c-d.ERR");
  EXPECT_EQ(MmscRouteErrorFileName("r:1"), "MMSCROUTE--r-1.ERR");
  HostPort hp = SplitHostPort("SMPP - h#2:2775", kSmppPrefix);
  EXPECT_EQ(hp.host, "h#2");
  EXPECT_EQ(hp.port, 2775u);
  hp = SplitHostPort("SMPP - h", kSmppPrefix);
  EXPECT_EQ(hp.host, "h");
  EXPECT_EQ(hp.port, 0u);
  EXPECT_EQ(SplitHostPort("SMPP - h:x", kSmppPrefix).port, 0u);
}

TEST(SmscPending, LookupFirstMatchWithoutCaseEvenWhenEmpty) {
  const std::string items = "\tRouteName=\tuserName=bob\tUserName=alice\tUser=x\tnoequals\tPassword==p";
  EXPECT_EQ(FindPending(items, "RouteName"), std::optional<std::string>(""));
  EXPECT_EQ(FindPending(items, "USERNAME"), std::optional<std::string>("bob"));
  EXPECT_EQ(FindPending(items, "Password"), std::optional<std::string>("=p"));
  EXPECT_FALSE(FindPending(items, "User Name").has_value());
  EXPECT_FALSE(FindPending(items, "noequals").has_value());
  EXPECT_FALSE(FindPending(items, "Use").has_value());
}

TEST(SmscPending, ParseAndBuildKeepItemsWithoutEquals) {
  PendingItems items = ParsePending("\ta=1\t\tb=\tc");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].key, "a");
  EXPECT_EQ(items[0].value, "1");
  EXPECT_EQ(items[1].key, "b");
  EXPECT_TRUE(items[1].hasEquals);
  EXPECT_EQ(items[1].value, "");
  EXPECT_FALSE(items[2].hasEquals);
  EXPECT_EQ(BuildPending(items), "\ta=1\tb=\tc");
}

TEST(SmscPending, ListEntryFields) {
  ListEntry e = ParseListEntry("Main (SMPP - h:1)\tSMPP - h:1\tSaveRoute=SMPP - h:1\tUserName=u");
  EXPECT_EQ(e.display, "Main (SMPP - h:1)");
  EXPECT_EQ(e.name, "SMPP - h:1");
  EXPECT_EQ(e.pending, "\tSaveRoute=SMPP - h:1\tUserName=u");
  EXPECT_EQ(e.Tail(), "SMPP - h:1\tSaveRoute=SMPP - h:1\tUserName=u");
  EXPECT_EQ(e.Text(), "Main (SMPP - h:1)\tSMPP - h:1\tSaveRoute=SMPP - h:1\tUserName=u");
  ListEntry bare = ParseListEntry("COM1:\tCOM1:");
  EXPECT_EQ(bare.name, "COM1:");
  EXPECT_EQ(bare.pending, "");
}

TEST(SmscPending, DisplayTextCutAt149) {
  EXPECT_EQ(DisplayText("", "SMPP - h:1"), "SMPP - h:1");
  EXPECT_EQ(DisplayText("Main", "SMPP - h:1"), "Main (SMPP - h:1)");
  std::string longRoute(140, 'r');
  std::string d = DisplayText(longRoute, "SMPP - h:1");
  EXPECT_EQ(d.size(), 149u);
  EXPECT_EQ(d, longRoute + " (SMPP - ");
  EXPECT_EQ(DisplayText("", std::string(200, 'n')).size(), 149u);
}

TEST(SmscStatus, QueueAndErrorLines) {
  EXPECT_EQ(QueueLine(0), "Outbound Message Queue:  Empty");
  EXPECT_EQ(QueueLine(1), "Outbound Message Queue:  1 message");
  EXPECT_EQ(QueueLine(2), "Outbound Message Queue:  2 messages");
  EXPECT_EQ(ErrorListLine("Main", "SMPP - h:1", "Bind failed"), "Main (SMPP - h:1) : Bind failed\r\n");
  EXPECT_EQ(ErrorListLine("smpp - H:1", "SMPP - h:1", "x"), "smpp - H:1 : x\r\n");
  EXPECT_EQ(ErrorListLine(RouteOrName("", "SMPP - h:1"), "SMPP - h:1", "x"), "SMPP - h:1 : x\r\n");
}
}  // namespace
