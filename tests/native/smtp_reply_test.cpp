#include "monitor/smtp_reply.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "tests/support/fake_clock.h"

namespace {
using namespace tarvex;

TEST(SmtpReplyCode, LastLineDecides) {
  struct Case {
    const char* text;
    int code;
    bool accepted;
  } cases[] = {
      {"220 smtp.example ESMTP\r\n", 220, true},
      {"250-first\r\n250-second\r\n250 last\r\n", 250, true},
      {"354 go ahead\n", 354, true},
      {"554 no thanks\r\n", 554, false},
      {"421 busy\r\n", 421, false},
      {"250\r\n", 250, true},           // a code alone is a whole last line
      {"099 odd\r\n", 99, true},        // '0' counts as accepted
      {"250-only continuation\r\n", -1, false},
      {"", -1, false},
      {"hello\r\n250 ok\r\n", 250, true},
      {"25 short\r\n", -1, false},
      {"2500 ok\r\n", -1, false},
      {"250 partial", 250, true},       // the code and its blank have arrived
      {"250", -1, false},               // not yet known to be a last line
      {"550 first\r\n250 second\r\n", 550, false},  // the first last-line counts
      {"abc 250\r\n", -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SmtpReplyCode(c.text), c.code) << c.text;
    EXPECT_EQ(SmtpReplyAccepted(c.text), c.accepted) << c.text;
  }
}

TEST(SmtpReplyBuffer, CompleteOnlyWithATerminatedLastLine) {
  struct Case {
    std::vector<std::string> pieces;
    bool complete;
  } cases[] = {
      {{"250-a\r\n", "250-b\r\n"}, false},
      {{"250-a\r\n250", " b\r", "\n"}, true},
      {{"250 ok"}, false},
      {{"250 ok\n"}, true},
      {{"2", "5", "0", "\r\n"}, true},
      {{"220-multi\r\n", "220 end\r\n", "250 extra\r\n"}, true},
  };
  for (const Case& c : cases) {
    SmtpReplyBuffer b;
    std::string all;
    for (const std::string& p : c.pieces) {
      b.Append(p.data(), p.size());
      all += p;
    }
    EXPECT_EQ(b.Complete(), c.complete) << all;
    EXPECT_EQ(b.Text(), all);
  }
}

TEST(SmtpReplyBuffer, ZeroBytesBecomeBlanksAndTheBufferGrowsByHalf) {
  SmtpReplyBuffer b;
  EXPECT_GE(b.Capacity(), kReplyBufferStart);
  const char withZero[] = {'2', '5', '0', '\0', 'o', 'k', '\r', '\n'};
  b.Append(withZero, sizeof withZero);
  EXPECT_EQ(b.Text(), "250 ok\r\n");
  EXPECT_TRUE(b.Complete());  // the zero stood where the blank goes

  SmtpReplyBuffer big;
  size_t before = big.Capacity();
  std::string piece(before + 1, 'x');
  big.Append(piece.data(), piece.size());
  EXPECT_GE(big.Capacity(), before + before / 2);
  EXPECT_FALSE(big.Full());
}

// A scripted source: each step is either bytes that are there at once, or a
// pause (on the fake clock) before the next bytes, or the end.
class Script : public ReplySource {
 public:
  explicit Script(FakeClock& clock) : clock_(clock) {}
  struct Step {
    uint64_t afterMs;  // since the previous step was taken
    std::string bytes;  // "" = the peer closes
  };
  std::deque<Step> steps;
  size_t reads = 0;
  size_t maxAsked = 0;
  bool failReads = false;
  int WaitReadable(uint32_t ms) override {
    if (steps.empty()) {
      clock_.SleepMs(ms);
      return 0;
    }
    if (steps.front().afterMs > ms) {
      steps.front().afterMs -= ms;
      clock_.SleepMs(ms);
      return 0;
    }
    clock_.SleepMs(uint32_t(steps.front().afterMs));
    steps.front().afterMs = 0;
    return 1;
  }
  size_t Waiting() override { return steps.empty() ? 0 : steps.front().bytes.size(); }
  int Read(char* out, size_t n) override {
    ++reads;
    maxAsked = std::max(maxAsked, n);
    if (failReads || steps.empty()) return -1;
    std::string& b = steps.front().bytes;
    size_t k = std::min(n, b.size());
    b.copy(out, k);
    b.erase(0, k);
    if (b.empty()) steps.pop_front();
    return int(k);
  }

 private:
  FakeClock& clock_;
};

TEST(ReadSmtpReply, ReadsAMultiLineReplyToItsLastLine) {
  FakeClock clock;
  Script s(clock);
  s.steps = {{0, "250-smtp.example\r\n250-PIPELINING\r\n"}, {3000, "250-8BITMIME\r\n"}, {4000, "250 SMTPUTF8\r\n"}};
  SmtpReply r = ReadSmtpReply(s, clock, 5);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.text, "250-smtp.example\r\n250-PIPELINING\r\n250-8BITMIME\r\n250 SMTPUTF8\r\n");
  EXPECT_TRUE(s.steps.empty());
}

TEST(ReadSmtpReply, EndsWithinItsBounds) {
  struct Case {
    const char* name;
    std::deque<Script::Step> steps;
    unsigned timeout;
    uint64_t maxElapsedMs;
    bool accepted;
  } cases[] = {
      {"silent server", {}, 15, 15000, false},
      {"closed before a reply", {{100, ""}}, 15, 100, false},
      {"pause longer than the timeout", {{0, "250-a\r\n"}, {16000, "250 b\r\n"}}, 15, 15000, false},
      {"reply without line end, then silence", {{0, "250 ok"}}, 15, 15000, true},
      // one byte every 10 s never finishes a line: the whole reply is bounded
      {"trickling server",
       {{0, "2"}, {10000, "5"}, {10000, "0"}, {10000, "-"}, {10000, "x"}, {10000, "y"}, {10000, "z"}, {10000, "w"}},
       15, 15000 * kReplyTotalFactor, false},
  };
  for (Case& c : cases) {
    FakeClock clock;
    Script s(clock);
    s.steps = c.steps;
    uint64_t start = clock.NowMs();
    SmtpReply r = ReadSmtpReply(s, clock, c.timeout);
    EXPECT_FALSE(r.complete) << c.name;
    EXPECT_EQ(r.accepted, c.accepted) << c.name;
    EXPECT_LE(clock.NowMs() - start, c.maxElapsedMs) << c.name;
  }
}

TEST(ReadSmtpReply, AFailedReadEndsTheReply) {
  FakeClock clock;
  Script s(clock);
  s.steps = {{0, "250 ok\r\n"}};
  s.failReads = true;
  SmtpReply r = ReadSmtpReply(s, clock, 15);
  EXPECT_FALSE(r.complete);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(s.reads, 1u);
}

TEST(ReadSmtpReply, StopsPastTheLimitWithoutReadingFurther) {
  FakeClock clock;
  Script s(clock);
  std::string flood(kReplyMaxBytes + 5000, 'x');
  s.steps = {{0, flood}, {0, "\r\n250 ok\r\n"}};
  SmtpReply r = ReadSmtpReply(s, clock, 15);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.text.size(), kReplyMaxBytes + 1);
  EXPECT_LE(s.maxAsked, kReplyMaxBytes + 1);
}
}  // namespace
