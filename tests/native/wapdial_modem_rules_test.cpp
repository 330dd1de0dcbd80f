#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlls/wapdial/core/dialup_rules.h"
#include "dlls/wapdial/core/gprs_context.h"

namespace {
using namespace tarvex;

TEST(DialupRules, ModemLines) {
  EXPECT_EQ(dialup::ModemLine("Nokia 30"), "Modem: Nokia 30");
  EXPECT_EQ(dialup::ModemOfLine("Modem: Nokia 30"), "Nokia 30");
  EXPECT_EQ(dialup::ModemOfLine("modem: COM3:"), "COM3:");
  EXPECT_EQ(dialup::ModemOfLine("Modem: "), "");
  EXPECT_EQ(dialup::ModemOfLine("Modem:x"), "");
  EXPECT_EQ(dialup::ModemOfLine("My ISP"), "");
}

TEST(DialupRules, GprsModems) {
  struct Case {
    const char* name;
    std::vector<std::string> init;
    bool gprs;
  } cases[] = {
      {"Siemens MC35i GPRS Modem", {}, true},
      {"Option 3G Datacard", {}, true},
      {"Sierra HSDPA Modem", {}, true},
      {"Huawei UMTS", {}, true},
      {"Standard 33600 bps Modem", {}, false},
      {"Standard 33600 bps Modem", {"AT&F", "at+cgdcont=1,\"IP\",\"internet\""}, true},
      {"Ledger modem", {}, false},      // "edge" only as a word
      {"Zoom 33G-800", {}, false},
      {"Modem LTE", {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(dialup::IsGprsModem(c.name, c.init), c.gprs) << c.name;
}

TEST(DialupRules, GprsEntryAndNumber) {
  EXPECT_EQ(dialup::GprsEntryName("COM3:"), "TarvexSMS GPRS - COM3_");
  EXPECT_EQ(dialup::GprsEntryName("a\\b/c"), "TarvexSMS GPRS - a_b_c");
  EXPECT_EQ(dialup::GprsDialString(0), "*99#");
  EXPECT_EQ(dialup::GprsDialString(3), "*99***3#");
  EXPECT_EQ(dialup::DialErrorText(678), "The remote computer did not respond.");
  EXPECT_EQ(dialup::DialErrorText(1), "");
}

TEST(GprsContext, ParsesTheContextList) {
  auto contexts = gprs::ParseContexts(
      "\r\n+CGDCONT: 1,\"IP\",\"internet\",\"0.0.0.0\",0,0\r\n"
      "+CGDCONT: 3,\"IP\",\"MMS.Operator\",\"\",0,0\r\n"
      "+CGDCONT: x,\"IP\",\"bad\"\r\n"
      "+CGDCONT: 4,\"IP\",\"unterminated\r\n"
      "+CGDCONT: 0,\"IP\",\"zero\"\r\n"
      "+CGDCONT:5,PPP,plain\r\n"
      "\r\nOK\r\n");
  ASSERT_EQ(contexts.size(), 3u);
  EXPECT_EQ(contexts[0].cid, 1u);
  EXPECT_EQ(contexts[0].apn, "internet");
  EXPECT_EQ(contexts[1].cid, 3u);
  EXPECT_EQ(contexts[1].apn, "MMS.Operator");
  EXPECT_EQ(contexts[2].cid, 5u);
  EXPECT_EQ(contexts[2].type, "PPP");
  EXPECT_EQ(contexts[2].apn, "plain");
  EXPECT_EQ(gprs::CidForApn(contexts, "mms.operator"), 3u);
  EXPECT_EQ(gprs::CidForApn(contexts, "other"), 0u);
  EXPECT_EQ(gprs::CidForApn(contexts, ""), 0u);
  EXPECT_EQ(gprs::FreeCid(contexts), 2u);
}

TEST(GprsContext, FreeIdsRunOutAtSixteen) {
  std::vector<gprs::Context> all;
  for (unsigned cid = 1; cid <= 16; ++cid) all.push_back({cid, "IP", "a"});
  EXPECT_EQ(gprs::FreeCid(all), 0u);
  EXPECT_EQ(gprs::FreeCid({}), 1u);
}

TEST(GprsContext, DefineCommandRefusesWhatCouldEscape) {
  EXPECT_EQ(gprs::DefineCommand(2, "mms.op"), "AT+CGDCONT=2,\"IP\",\"mms.op\"\r");
  for (std::string bad : {std::string(), std::string("a\"b"), std::string("a\rAT+CFUN=0"), std::string(101, 'a'),
                          std::string("caf\xE9")})
    EXPECT_EQ(gprs::DefineCommand(2, bad), "") << testing::PrintToString(bad);
  EXPECT_EQ(gprs::DefineCommand(0, "a"), "");
}

TEST(GprsContext, FinalResults) {
  EXPECT_TRUE(gprs::AnswerOk("+CGDCONT: 1,\"IP\",\"a\"\r\n\r\nOK\r\n"));
  EXPECT_FALSE(gprs::AnswerOk("OK"));
  EXPECT_TRUE(gprs::AnswerComplete("\r\nERROR\r\n"));
  EXPECT_TRUE(gprs::AnswerComplete("\r\n+CME ERROR: 4\r\n"));
  EXPECT_FALSE(gprs::AnswerComplete("+CGDCONT: 1"));
}
}  // namespace
