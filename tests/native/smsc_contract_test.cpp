#include <gtest/gtest.h>

#include "service/connection_name.h"
#include "smsc/smpp_options.h"
#include "smsc/type_contract.h"

namespace {
using namespace tarvex::smsc;

TEST(SmscContract, DialogInput) {
  DialogInput in = ParseDialogInput("test:SMPP - h:1\tSaveRoute=SMPP - h:1", kSmppPrefix);
  EXPECT_TRUE(in.test);
  EXPECT_EQ(in.name, "SMPP - h:1");
  EXPECT_EQ(in.pending, "\tSaveRoute=SMPP - h:1");
  in = ParseDialogInput("", kSmppPrefix);
  EXPECT_FALSE(in.test);
  EXPECT_EQ(in.name, "");
  in = ParseDialogInput("UCP - h:1", kSmppPrefix);
  EXPECT_EQ(in.name, "");
}

TEST(SmscContract, InitialValuesPreferPendingEvenWhenEmpty) {
  InitialValues v("\tRouteName=\tUserName=new",
                  SectionValues({{"RouteName", "Main"}, {"UserName", "old"}, {"Password", std::string(600, 'p')}}));
  EXPECT_EQ(v.Get("RouteName"), "");
  EXPECT_EQ(v.Get("username"), "new");
  EXPECT_EQ(v.Get("Password").size(), 499u);
  EXPECT_EQ(v.Get("Missing"), "");
}

TEST(SmscContract, PortRule) {
  struct Case {
    const char* text;
    PortCheck check;
    unsigned port;
  } cases[] = {{"", PortCheck::Empty, 0},       {"0", PortCheck::Invalid, 0},   {"abc", PortCheck::Invalid, 0},
               {"65536", PortCheck::Invalid, 0}, {"99999999999", PortCheck::Invalid, 0},
               {"65535", PortCheck::Ok, 65535},  {"2775", PortCheck::Ok, 2775}, {"1", PortCheck::Ok, 1}};
  for (const Case& c : cases) {
    unsigned port = 0;
    EXPECT_EQ(CheckPort(c.text, &port), c.check) << c.text;
    if (c.check == PortCheck::Ok) {
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST(SmscContract, UniqueNames) {
  std::vector<std::string> names = {"SMPP - h:2775", "smpp - H#2:2775", "SMPP - other:1"};
  EXPECT_EQ(UniqueConnectionName(kSmppPrefix, "h", 2775, "", names), "SMPP - h#3:2775");
  EXPECT_EQ(UniqueConnectionName(kSmppPrefix, "h", 2775, "", {"SMPP - h:2775"}), "SMPP - h#2:2775");
  EXPECT_EQ(UniqueConnectionName(kSmppPrefix, "h", 2776, "", names), "SMPP - h:2776");
  // the connection being edited keeps its own name
  EXPECT_EQ(UniqueConnectionName(kSmppPrefix, "h", 2775, "SMPP - H:2775", names), "SMPP - h:2775");
  // a host that already carries a counter is cut at its "#"
  EXPECT_EQ(UniqueConnectionName(kSmppPrefix, "h#2", 2775, "", names), "SMPP - h#3:2775");
}

TEST(SmscContract, RoutingList) {
  std::vector<std::string> routes;
  size_t index = 99;
  EXPECT_EQ(AddRoute(routes, "44", &index), RouteAdd::Added);
  EXPECT_EQ(AddRoute(routes, "45", &index), RouteAdd::Added);
  EXPECT_EQ(AddRoute(routes, "44", &index), RouteAdd::AlreadyListed);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(AddRoute(routes, "", &index), RouteAdd::Empty);
  EXPECT_EQ(routes.size(), 2u);
  routes.resize(4999, "x");
  EXPECT_EQ(AddRoute(routes, "last", &index), RouteAdd::Added);
  EXPECT_EQ(index, 4999u);
  EXPECT_EQ(AddRoute(routes, "one too many", &index), RouteAdd::Full);
  EXPECT_EQ(routes.size(), 5000u);
}

TEST(SmscContract, LoadRoutesStopsAtFirstEmptyAndAt10000) {
  KeyValues kv;
  for (int i = 1; i <= 10005; ++i) kv.emplace_back("Route" + std::to_string(i), "r" + std::to_string(i));
  EXPECT_EQ(LoadRoutes(InitialValues("", SectionValues(kv))).size(), 10000u);
  EXPECT_EQ(LoadRoutes(InitialValues("\tRoute3=", SectionValues(kv))).size(), 2u);
}

TEST(SmscContract, ResultOnlyFromValuesThatDifferFromTheNewSection) {
  SectionValues section({{"RouteName", "main"}, {"UserName", "U"}, {"Route1", "1"}, {"Route2", "2"},
                         {"Route3", "3"}, {"Route4", "4"}, {"Route5", "5"}});
  ResultBuilder r("SMPP - h:1", section);
  r.Add("RouteName", "Main", true);  // exact for the route name
  r.Add("UserName", "u");           // without case for the rest
  r.Add("Password", "");
  r.Add("Receive", "No");
  r.AddRoutes({"1", "x", "3"});
  r.Append("\tSaveRoute=SMPP - h:1");
  EXPECT_EQ(r.Text(), "SMPP - h:1\tRouteName=Main\tReceive=No\tRoute2=x\tRoute4=\tRoute5=\tSaveRoute=SMPP - h:1");
}

TEST(SmscContract, CommonValues) {
  CommonFields f;
  EXPECT_EQ(RouteNameValue("SMPP - a:1", "SMPP - a:1"), "");
  EXPECT_EQ(RouteNameValue("SMPP - a:1", "SMPP - b:1"), "SMPP - a:1");
  f.senderOverride = false;
  EXPECT_EQ(OverrideValue(f), "Yes");
  f.senderAddress = "TARVEX";
  EXPECT_EQ(OverrideValue(f), "No");
  f.localUser = "bob";
  f.receiveMms = true;
  EXPECT_EQ(RouteLocalValue(f), "");
  EXPECT_EQ(ReceiveMmsValue(f), "No");
  f.receive = true;
  EXPECT_EQ(RouteLocalValue(f), "bob");
  EXPECT_EQ(ReceiveMmsValue(f), "Yes");
  EXPECT_EQ(RoutePrefOnlyValue(f), "");
  f.anyTraffic = false;
  EXPECT_EQ(RoutePrefOnlyValue(f), "Yes");
}

TEST(SmppOptions, AdvancedPendingAndPorts) {
  EXPECT_EQ(AdvancedPendingFrom("", ""), "SMPP - TBD\tLongSMSAlt=Yes");
  EXPECT_EQ(AdvancedPendingFrom("SMPP - h:1", "\tSaveRoute=SMPP - h:1\tUserName=u\tkeepalive=30\tSenderPort=6000"),
            "SMPP - h:1\tkeepalive=30\tSenderPort=6000");
  EXPECT_EQ(AdvancedItems("SMPP - h:1\tA=1"), "\tA=1");
  EXPECT_EQ(AdvancedItems("SMPP - h:1"), "");
  struct Case {
    const char* text;
    unsigned local, server;
  } cases[] = {{"6000:2776", 6000, 2776}, {"6000", 6000, 0}, {"", 0, 0}, {":2776", 0, 2776}, {"x:y", 0, 0}};
  for (const Case& c : cases) {
    PortPair p = ParsePortPair(c.text);
    EXPECT_EQ(p.local, c.local) << c.text;
    EXPECT_EQ(p.server, c.server) << c.text;
  }
}

TEST(SmppOptions, TestPlan) {
  struct Case {
    bool receive, transceiver;
    const char* txCount;
    int tx;
    bool rx;
  } cases[] = {
      {false, false, "", 2, false}, {false, false, "0", 2, false}, {true, false, "", 2, true},
      {true, false, "0", 0, true},  {true, false, " 0", 0, true},  {true, false, "x", 2, true},
      {true, true, "0", 9, false},  {false, true, "", 9, false},
  };
  for (const Case& c : cases) {
    SmppTestPlan plan = PlanSmppTest(c.receive, c.transceiver, c.txCount);
    EXPECT_EQ(plan.transmitterCommand, c.tx) << c.receive << c.transceiver << c.txCount;
    EXPECT_EQ(plan.receiver, c.rx) << c.receive << c.transceiver << c.txCount;
  }
}

TEST(SmppOptions, SessionCountsCharsetsAndKeepAlive) {
  unsigned long n = 0;
  EXPECT_TRUE(ParseSessionCount(" 2", &n));
  EXPECT_EQ(n, 2u);
  EXPECT_TRUE(ParseSessionCount("", &n));
  EXPECT_EQ(n, 1u);
  EXPECT_FALSE(ParseSessionCount("x", &n));
  EXPECT_EQ(CharsetIndex("ISO-8859-1", "yes"), 3u);
  EXPECT_EQ(CharsetIndex("iso-8859-1", ""), 2u);
  EXPECT_EQ(CharsetIndex("telstra", ""), 6u);
  EXPECT_EQ(CharsetIndex("utf-8", ""), 0u);
  SectionValues none;
  EXPECT_EQ(AdvancedItem(none, "KeepAlive", "58"), "");
  EXPECT_EQ(AdvancedItem(none, "KeepAlive", ""), "\tKeepAlive=");
  EXPECT_EQ(AdvancedItem(SectionValues(KeyValues{{"KeepAlive", "30"}}), "KeepAlive", "58"), "\tKeepAlive=58");
  EXPECT_EQ(AdvancedItem(none, "GSMPack", ""), "");
}
}  // namespace
