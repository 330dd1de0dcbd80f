#include "monitor/alert_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
using namespace tarvex;
using Stored = std::map<std::string, std::string>;

AlertSettings Read(const Stored& stored) {
  return ReadAlertSettings([&](const char* key) {
    auto it = stored.find(key);
    return it == stored.end() ? std::string() : it->second;
  });
}

// What the store holds after the writes, starting from `before`.
Stored Apply(Stored before, const AlertSettings& s) {
  for (const AlertKeyWrite& w : AlertSettingsWrites(s)) {
    if (w.value)
      before[w.key] = *w.value;
    else
      before.erase(w.key);
  }
  return before;
}

TEST(AlertSettings, DefaultsWithoutKeys) {
  AlertSettings s = Read({});
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.port, 25u);
  EXPECT_TRUE(s.info);
  EXPECT_TRUE(s.warning);
  EXPECT_TRUE(s.error);
  EXPECT_FALSE(s.queueAlert);
  EXPECT_FALSE(s.ssl);
  // and saving them unchanged writes nothing
  EXPECT_EQ(Apply({{"WebPort", "80"}}, s), (Stored{{"WebPort", "80"}}));
}

TEST(AlertSettings, StoredValuesRead) {
  AlertSettings s = Read({{"AlertEMailRecip", "a@x.example, b@y.example"},
                          {"AlertEMailSender", "gw@x.example"},
                          {"AlertEMailSMTPServer", "mail.example"},
                          {"AlertEMailSMTPPort", "587"},
                          {"AlertEMailSMTPUseSSL", "yes"},
                          {"AlertEMailSMTPUser", "u"},
                          {"AlertEMailSMTPPass", "p w"},
                          {"AlertEMailSendInfo", "No"},
                          {"AlertEMailSendWarning", "TRUE"},
                          {"AlertEMailSendError", "0"},
                          {"AlertEMailQueueSize", "500"}});
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.recipients, "a@x.example, b@y.example");
  EXPECT_EQ(s.port, 587u);
  EXPECT_TRUE(s.ssl);
  EXPECT_EQ(s.password, "p w");
  EXPECT_FALSE(s.info);
  EXPECT_TRUE(s.warning);
  EXPECT_FALSE(s.error);
  EXPECT_TRUE(s.queueAlert);
  EXPECT_EQ(s.queueThreshold, 500u);
  EXPECT_EQ(Read({{"AlertEMailSMTPPort", "0"}}).port, 25u);
  EXPECT_FALSE(Read({{"AlertEMailQueueSize", "0"}}).queueAlert);
  EXPECT_EQ(Read({{"AlertEMailRecip", std::string(3000, 'r')}}).recipients.size(), 2047u);
}

TEST(AlertSettings, WrittenForms) {
  AlertSettings s;
  s.enabled = true;
  s.recipients = "a@x.example";
  s.sender = "gw@x.example";
  s.server = "mail.example";
  s.port = 2525;
  s.ssl = true;
  s.user = "u";
  s.password = "p";
  s.info = false;
  s.warning = true;
  s.error = false;
  s.queueAlert = true;
  s.queueThreshold = 1000;
  EXPECT_EQ(Apply({{"AlertEMailSendWarning", "No"}}, s),
            (Stored{{"AlertEMailRecip", "a@x.example"},
                    {"AlertEMailSender", "gw@x.example"},
                    {"AlertEMailSMTPServer", "mail.example"},
                    {"AlertEMailSMTPPort", "2525"},
                    {"AlertEMailSMTPUseSSL", "Yes"},
                    {"AlertEMailSMTPUser", "u"},
                    {"AlertEMailSMTPPass", "p"},
                    {"AlertEMailSendInfo", "No"},
                    {"AlertEMailSendError", "No"},
                    {"AlertEMailQueueSize", "1000"}}));
}

TEST(AlertSettings, DisabledKeepsSenderAndServerButNotRecipients) {
  Stored before = {{"AlertEMailRecip", "a@x.example"}, {"AlertEMailSender", "gw@x.example"},
                   {"AlertEMailSMTPServer", "mail.example"}, {"AlertEMailSMTPPort", "25"}};
  AlertSettings s = Read(before);
  s.enabled = false;
  EXPECT_EQ(Apply(before, s), (Stored{{"AlertEMailSender", "gw@x.example"},
                                      {"AlertEMailSMTPServer", "mail.example"},
                                      {"AlertEMailSMTPPort", "25"}}));
}

TEST(AlertSettings, PortWithoutServerAndThresholdWithoutSwitch) {
  AlertSettings s = Read({{"AlertEMailSMTPPort", "2525"}, {"AlertEMailQueueSize", "40"}});
  s.queueAlert = false;
  Stored after = Apply({{"AlertEMailSMTPPort", "2525"}, {"AlertEMailQueueSize", "40"}}, s);
  EXPECT_EQ(after.count("AlertEMailSMTPPort"), 0u);
  EXPECT_EQ(after.count("AlertEMailQueueSize"), 0u);
  s.queueAlert = true;
  s.queueThreshold = 0;
  EXPECT_EQ(Apply({}, s).count("AlertEMailQueueSize"), 0u);
}

TEST(SmtpPortFromText, NumbersThatArePorts) {
  struct Case {
    const char* text;
    unsigned port;
  } cases[] = {
      {"25", 25},   {"587", 587}, {" 465 ", 465}, {"0", 25},       {"", 25},      {"abc", 25},
      {"12ab", 25}, {"-1", 25},   {"65535", 65535}, {"65536", 25}, {"99999999999999999999", 25}, {"0002525", 2525},
  };
  for (const Case& c : cases) EXPECT_EQ(SmtpPortFromText(c.text), c.port) << c.text;
}

TEST(ThresholdFromText, DecimalOrZero) {
  EXPECT_EQ(ThresholdFromText("100"), 100u);
  EXPECT_EQ(ThresholdFromText("4294967295"), 4294967295u);
  EXPECT_EQ(ThresholdFromText("4294967296"), 0u);
  EXPECT_EQ(ThresholdFromText("x1"), 0u);
  EXPECT_EQ(ThresholdFromText(""), 0u);
}
}  // namespace
