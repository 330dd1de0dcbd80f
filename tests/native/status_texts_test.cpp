#include "monitor/status_texts.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvex::monitor;

TEST(StatusTexts, DetailLinesOfConnectionsAndMmscRoutes) {
  struct {
    const char *route, *listValue, *error, *expected;
  } cases[] = {
      {"Main", "SMPP - h:1", "Bind failed", "Main (SMPP - h:1) : Bind failed\r\n"},
      {"SMPP - h:1", "SMPP - h:1", "Bind failed", "SMPP - h:1 : Bind failed\r\n"},
      {"smpp - h:1", "SMPP - h:1", "x", "smpp - h:1 (SMPP - h:1) : x\r\n"},
      {"COM1:", "COM1:", "No answer", "COM1: : No answer\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConnectionErrorLine(c.route, c.listValue, c.error), c.expected) << c.route;
  EXPECT_EQ(MmscRouteErrorLine("operatorA", "Timeout"), "MMSC Route operatorA : Timeout\r\n");
  EXPECT_TRUE(IsMmscRouteDirectory("operatorA"));
  EXPECT_FALSE(IsMmscRouteDirectory("."));
  EXPECT_FALSE(IsMmscRouteDirectory(".."));
  EXPECT_FALSE(IsMmscRouteDirectory(".hidden"));
}

TEST(StatusTexts, SummaryAndItsFlag) {
  struct {
    bool active;
    std::string lines;
    ConnectionSummary expected;
  } cases[] = {
      {false, "", {"Service is NOT active", "", true}},
      {false, "Main : x\r\n", {"Service is NOT active", "", true}},
      {true, "", {"All Connections OK", "", false}},
      {true, "Main : x\r\n", {"ERROR", "Main : x\r\n", true}},
      {true, std::string(2000, 'e'), {"ERROR", std::string(1023, 'e'), true}},
  };
  for (const auto& c : cases) {
    ConnectionSummary s = SummarizeConnections(c.active, c.lines);
    EXPECT_EQ(s.summary, c.expected.summary);
    EXPECT_EQ(s.detail, c.expected.detail);
    EXPECT_EQ(s.error, c.expected.error) << c.expected.summary;
  }
}

TEST(StatusTexts, ServiceStateTexts) {
  struct {
    bool installed, active;
    uint8_t first, second;
    const char *gateway, *mmsc;
  } cases[] = {
      {false, false, 1, 1, "Service is NOT Installed", "Service is NOT Installed"},
      {true, false, 1, 1, "Service is NOT Active", "Service is NOT Active"},
      {true, true, 0, 0, "Service is Active", "Service is Active"},
      {true, true, 1, 0, "ERROR:  Web Port already in use", "ERROR:  HTTP Port already in use"},
      {true, true, 0, 7, "ERROR:  SMPP Server Port already in use", "ERROR:  SMTP Port already in use"},
      {true, true, 255, 1, "ERROR:  Web Port already in use", "ERROR:  HTTP Port already in use"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GatewayStateText(c.installed, c.active, c.first, c.second), c.gateway);
    EXPECT_EQ(MmscStateText(c.installed, c.active, c.first, c.second), c.mmsc);
    EXPECT_EQ(StateIsError(c.gateway), std::string(c.gateway) != "Service is Active");
  }
}

TEST(StatusTexts, QueueValueAndAlert) {
  struct {
    const char* setting;
    long queued;
    bool red;
  } cases[] = {
      {"0", 0, false},     {"0", 100000, false}, {"", 5, false},      {"10", 10, false},
      {"10", 11, true},    {" 10", 11, true},    {"10 msgs", 11, true}, {"abc", 11, false},
      {"-5", 11, false},   {"99999999999999999999999", 2000000000, false}, {"1", 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QueueAlert(ParseQueueAlertSize(c.setting), c.queued), c.red) << c.setting << " at " << c.queued;
  EXPECT_EQ(QueueText(0), "Empty");
  EXPECT_EQ(QueueText(1), "1");
  EXPECT_EQ(QueueText(123456), "123456");
}

TEST(StatusTexts, LogFileFiltersInOrder) {
  using namespace std::string_literals;
  EXPECT_EQ(OpenFileFilterText(),
            "TarvexSMS Log Files\0*.log\0SMS Out Log Files\0smsout*.log\0SMS In Files\0smsin*.log\0"
            "SMS Submit Log Files\0smsweb*.log\0MMSC Log Files\0mmsc*.log\0Debug Logs\0*debug.log\0"
            "All Files\0*.*\0\0"s);
}
}  // namespace
