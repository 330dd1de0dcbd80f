#include "monitor/smtp_dialogue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {
using namespace tarvex;
using Lines = std::vector<std::string>;

// A server as a list of answers: each read takes the next one ("2"/"3"
// accepted, "5" refused, "-" nothing within the wait). The transcript holds
// what was sent ("> ...") and each read with its wait ("< 15").
class Server : public SmtpChannel {
 public:
  explicit Server(std::string answers, bool tlsWorks = true) : answers_(answers), tlsWorks_(tlsWorks) {}
  bool Send(std::string_view bytes) override {
    std::string b(bytes);
    if (b.size() >= 2 && b.compare(b.size() - 2, 2, "\r\n") == 0 && b.find("\r\n") == b.size() - 2)
      transcript.push_back("> " + b.substr(0, b.size() - 2));
    else
      transcript.push_back("> [" + std::to_string(b.size()) + " bytes]"), data = b;
    return true;
  }
  bool ReadReply(unsigned wait) override {
    transcript.push_back("< " + std::to_string(wait));
    if (answers_.empty()) return false;
    char a = answers_.front();
    answers_.erase(0, 1);
    return a == '2' || a == '3';
  }
  bool StartTls(std::string* error) override {
    transcript.push_back("TLS");
    if (!tlsWorks_) *error = "handshake refused";
    return tlsWorks_;
  }
  Lines transcript;
  std::string data;

 private:
  std::string answers_;
  bool tlsWorks_;
};

SmtpTestRequest Request() {
  SmtpTestRequest r;
  r.server = "mail.example";
  r.port = 2525;
  r.localHost = "gatewaypc";
  r.sender = "gw@x.example";
  r.recipients = {"a@x.example", "b@y.example"};
  r.message = "From: gw@x.example\r\n\r\nbody\r\n";
  return r;
}

TEST(SmtpDialogue, PlainWithoutLogin) {
  Server s("2222232");
  SmtpTestResult r = RunSmtpDialogue(s, Request());
  EXPECT_TRUE(r.submitted);
  EXPECT_EQ(r.text, "Message submitted");
  EXPECT_EQ(s.transcript, (Lines{"< 15", "> HELO gatewaypc", "< 15", "> MAIL FROM:<gw@x.example>", "< 15",
                                 "> RCPT TO:<a@x.example>", "< 15", "> RCPT TO:<b@y.example>", "< 15", "> DATA",
                                 "< 15", "> [" + std::to_string(s.data.size()) + " bytes]", "< 15", "> QUIT", "< 10"}));
  EXPECT_EQ(s.data, "From: gw@x.example\r\n\r\nbody\r\n\r\n\r\n.\r\n");
}

TEST(SmtpDialogue, StartTlsThenEhloAndLogin) {
  SmtpTestRequest req = Request();
  req.tls = req.tlsAvailable = true;
  req.user = "user";
  req.password = "pass";
  req.recipients = {"a@x.example"};
  Server s("222" "2" "333" "2" "2" "3" "2" "2");
  SmtpTestResult r = RunSmtpDialogue(s, req);
  EXPECT_TRUE(r.submitted) << r.text;
  Lines want = {"< 5", "> EHLO gatewaypc", "< 5", "> STARTTLS", "< 5", "TLS", "> EHLO gatewaypc", "< 15",
                "> AUTH LOGIN", "< 15", "> dXNlcg==", "< 15", "> cGFzcw==", "< 15", "> MAIL FROM:<gw@x.example>",
                "< 15", "> RCPT TO:<a@x.example>", "< 15", "> DATA", "< 15"};
  ASSERT_GE(s.transcript.size(), want.size());
  EXPECT_EQ(Lines(s.transcript.begin(), s.transcript.begin() + want.size()), want);
}

TEST(SmtpDialogue, TlsFromTheFirstByte) {
  SmtpTestRequest req = Request();
  req.tls = req.tlsAvailable = true;
  req.recipients = {"a@x.example"};
  // no plain greeting: the first read times out; after the handshake the
  // greeting comes and EHLO is used
  Server s("-" "22222" "2" "2");
  SmtpTestResult r = RunSmtpDialogue(s, req);
  EXPECT_TRUE(r.submitted) << r.text;
  Lines want = {"< 5", "TLS", "< 15", "> EHLO gatewaypc", "< 15", "> MAIL FROM:<gw@x.example>"};
  EXPECT_EQ(Lines(s.transcript.begin(), s.transcript.begin() + want.size()), want);
}

TEST(SmtpDialogue, EhloRefusedAfterStartTlsIsIgnored) {
  SmtpTestRequest req = Request();
  req.tls = req.tlsAvailable = true;
  req.recipients = {"a@x.example"};
  Server s("222" "5" "2222" "2");
  EXPECT_TRUE(RunSmtpDialogue(s, req).submitted);
}

TEST(SmtpDialogue, WhatTheOperatorIsTold) {
  struct Case {
    const char* name;
    std::string answers;
    bool tls;
    const char* user;
    bool tlsWorks;
    bool tlsAvailable;
    const char* text;
    const char* lastSent;
  } cases[] = {
      {"greeting refused", "5", false, "", true, true, "SMTP Server rejected sender address:  gw@x.example", nullptr},
      {"silent server", "", false, "", true, true, "SMTP Server rejected sender address:  gw@x.example", nullptr},
      {"HELO refused", "25", false, "", true, true, "SMTP Server rejected sender address:  gw@x.example",
       "> HELO gatewaypc"},
      {"sender refused", "225", false, "", true, true, "SMTP Server rejected sender address:  gw@x.example",
       "> MAIL FROM:<gw@x.example>"},
      {"second recipient refused", "22225", false, "", true, true,
       "SMTP Server rejected recipient address:  b@y.example", "> RCPT TO:<b@y.example>"},
      {"DATA refused", "222225", false, "", true, true, "SMTP Server rejected message submission", "> DATA"},
      {"message refused", "2222235", false, "", true, true, "SMTP Server rejected message", nullptr},
      {"AUTH refused", "225", false, "u", true, true,
       "SMTP Authentication failed.  User name and/or password incorrect.", "> AUTH LOGIN"},
      {"password refused", "22335", false, "u", true, true,
       "SMTP Authentication failed.  User name and/or password incorrect.", "> cA=="},
      {"handshake fails", "-", true, "", false, true,
       "SSL Connection failed for SMTP server mail.example:2525 (handshake refused)", nullptr},
      {"no TLS library", "", true, "", true, false,
       "SSL Connection failed for SMTP server mail.example:2525 (the SSL/TLS library is not available)", nullptr},
  };
  for (const Case& c : cases) {
    SmtpTestRequest req = Request();
    req.tls = c.tls;
    req.tlsAvailable = c.tlsAvailable;
    req.user = c.user;
    req.password = "p";
    Server s(c.answers, c.tlsWorks);
    SmtpTestResult r = RunSmtpDialogue(s, req);
    EXPECT_FALSE(r.submitted) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
    if (c.lastSent) {
      std::string last;
      for (const std::string& l : s.transcript)
        if (l[0] == '>') last = l;
      EXPECT_EQ(last, c.lastSent) << c.name;
    }
    for (const std::string& l : s.transcript) EXPECT_NE(l, "> QUIT") << c.name;
  }
}

TEST(SmtpDialogue, NoLoginWithoutUserName) {
  SmtpTestRequest req = Request();
  req.password = "set but unused";
  Server s("2222232");
  EXPECT_TRUE(RunSmtpDialogue(s, req).submitted);
  for (const std::string& l : s.transcript) EXPECT_EQ(l.find("AUTH"), std::string::npos);
}

TEST(HeloName, LocalNameOrDefault) {
  EXPECT_EQ(HeloName("pc1"), "pc1");
  EXPECT_EQ(HeloName(""), "tarvexsms");
  EXPECT_EQ(HeloName(std::string(300, 'h')), std::string(250, 'h'));
}
}  // namespace
