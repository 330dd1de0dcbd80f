#include "monitor/alert_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace tarvex;
using Names = std::vector<std::string>;

TEST(SplitRecipients, CommasAndBlanks) {
  struct Case {
    const char* text;
    Names out;
  } cases[] = {
      {"a@x.example", {"a@x.example"}},
      {"a@x.example,  b@y.example", {"a@x.example", "b@y.example"}},
      {"a@x.example,b@y.example,c@z.example", {"a@x.example", "b@y.example", "c@z.example"}},
      {"a@x.example ,b@y.example", {"a@x.example", "b@y.example"}},
      {"  a@x.example", {"a@x.example"}},
      {"a@x.example,", {"a@x.example"}},
      {"a@x.example,, ,b@y.example", {"a@x.example", "b@y.example"}},
      {"", {}},
      {" , ", {}},
      {"a b@x.example", {"a b@x.example"}},  // blanks inside an address stay
  };
  for (const Case& c : cases) EXPECT_EQ(SplitRecipients(c.text), c.out) << c.text;
  EXPECT_EQ(JoinRecipients({"a@x.example", "b@y.example"}), "a@x.example, b@y.example");
  EXPECT_EQ(JoinRecipients({"a@x.example"}), "a@x.example");
}

TEST(ZoneText, SignAndDigitsFromTheBias) {
  struct Case {
    long bias;
    const char* text;
  } cases[] = {
      {-60, "+0100"}, {0, "+0000"},   {300, "-0500"},  {-330, "+0530"},
      {210, "-0330"}, {-765, "+1245"}, {-840, "+1400"}, {720, "-1200"},
      {-45, "+0045"}, {45, "-0045"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZoneText(c.bias), c.text) << c.bias;
}

TEST(EffectiveBias, AddsTheBiasOfTheTimeInEffect) {
  // Central Europe: bias -60, daylight bias -60
  EXPECT_EQ(EffectiveBias(-60, 0, -60, ZoneState::Standard), -60);
  EXPECT_EQ(EffectiveBias(-60, 0, -60, ZoneState::Daylight), -120);
  EXPECT_EQ(EffectiveBias(300, 0, -60, ZoneState::Daylight), 240);
  EXPECT_EQ(EffectiveBias(300, 0, -60, ZoneState::Unknown), 300);
  EXPECT_EQ(ZoneText(EffectiveBias(-60, 0, -60, ZoneState::Daylight)), "+0200");
}

TEST(DateHeaderValue, EnglishNamesAndPaddedTime) {
  CivilTime t{2025, 1, 5, 0, 9, 3, 7};
  EXPECT_EQ(DateHeaderValue(t, -60), "Sun, 5 Jan 2025 09:03:07 +0100");
  CivilTime u{2012, 11, 30, 5, 23, 59, 0};
  EXPECT_EQ(DateHeaderValue(u, 300), "Fri, 30 Nov 2012 23:59:00 -0500");
  CivilTime bad{2012, 13, 30, 9, 1, 2, 3};
  EXPECT_EQ(DateHeaderValue(bad, 0), "???, 30 ??? 2012 01:02:03 +0000");
}

TEST(StampLine, FallbackForms) {
  CivilTime t{2025, 9, 5, 5, 7, 3, 59};
  EXPECT_EQ(FallbackLongDate(t), "September 5, 2025");
  EXPECT_EQ(FallbackShortTime(t), "07:03");
  EXPECT_EQ(StampLine(FallbackLongDate(t), FallbackShortTime(t)), "September 5, 2025 @ 07:03");
}

AlertTestParts Parts() {
  return {"gw@tarvex.example", {"ops@x.example", "boss@y.example"}, "Sun, 5 Jan 2025 09:03:07 +0100",
          "Sunday, January 5, 2025 @ 09:03"};
}

TEST(SmtpTestMessage, ExactLines) {
  EXPECT_EQ(SmtpTestMessage(Parts()),
            "From: gw@tarvex.example\r\n"
            "To: ops@x.example, boss@y.example\r\n"
            "Date: Sun, 5 Jan 2025 09:03:07 +0100\r\n"
            "X-Mailer: Tarvex SMS/MMS Gateway v2012.11.30\r\n"
            "Subject:  TarvexSMS Alert - Information\r\n"
            "\r\n"
            "This is a test alert message\r\n"
            "Sunday, January 5, 2025 @ 09:03\r\n");
}

TEST(MmscTestFile, OneRecipientEach) {
  EXPECT_EQ(MmscTestFile(Parts(), "boss@y.example"),
            "To: boss@y.example\r\n"
            "X-MMSC-RCPT-TO: boss@y.example\r\n"
            "Date: Sun, 5 Jan 2025 09:03:07 +0100\r\n"
            "From: gw@tarvex.example\r\n"
            "X-Mailer: Tarvex SMS/MMS Gateway v2012.11.30\r\n"
            "Subject:  TarvexSMS Alert - Information\r\n"
            "\r\n"
            "This is a test alert message\r\n"
            "Sunday, January 5, 2025 @ 09:03\r\n"
            "\r\n");
}

TEST(AlertText, LineBreaksInValuesNeverMakeLinesOfTheirOwn) {
  AlertTestParts p = Parts();
  p.sender = "gw@tarvex.example\r\nBcc: victim@z.example";
  p.recipients = {"ops@x.example\nX-Evil: 1"};
  std::string m = SmtpTestMessage(p);
  EXPECT_EQ(m.find("Bcc:"), std::string::npos);
  EXPECT_EQ(m.find("X-Evil"), std::string::npos);
  EXPECT_NE(m.find("From: gw@tarvex.example\r\nTo: ops@x.example\r\n"), std::string::npos);
  EXPECT_EQ(MmscTestFile(p, p.recipients[0]).find("X-Evil"), std::string::npos);
  EXPECT_EQ(FirstLine("a\rb"), "a");
  EXPECT_EQ(FirstLine("plain"), "plain");
}

TEST(DataTransmission, EndsWithTheDotLineAndStuffsLeadingDots) {
  EXPECT_EQ(DataTransmission("A: b\r\n\r\nbody\r\n"), "A: b\r\n\r\nbody\r\n\r\n\r\n.\r\n");
  EXPECT_EQ(DataTransmission(".hidden\r\nx\r\n..two\r\n"), "..hidden\r\nx\r\n...two\r\n\r\n\r\n.\r\n");
  EXPECT_EQ(DataTransmission("a.b\r\n"), "a.b\r\n\r\n\r\n.\r\n");
}
}  // namespace
