#include <gtest/gtest.h>

#include <numeric>

#include "dlls/ucplink/core/ucp_errors.h"
#include "dlls/ucplink/core/ucp_frame.h"
#include "dlls/ucplink/core/ucp_login.h"
#include "tests/native/scripted_transport.h"

namespace {
using namespace tarvex::ucp;
using tarvex::test::ScriptedTransport;

std::string Framed(const std::string& body) { return "\x02" + body + "\x03"; }

TEST(UcpFrame, LoginFrameAsTheProtocolWritesIt) {
  // length 53 from TRN to the checksum; checksum of everything up to the last "/"
  EXPECT_EQ(EncodeFrame(LoginMessage(1, "tarvex", "secret")),
            Framed("01/00053/O/60/tarvex/6/5/1/736563726574//0100//////72"));
  EXPECT_EQ(IraEncode("Ab1/"), "4162312F");
  EXPECT_EQ(IraEncode(std::string("\xFF\x00", 2)), "FF00");
}

TEST(UcpFrame, ChecksumIsTheByteSumModulo256) {
  std::string text = "07/00031/R/60/N/07/bad login/";
  unsigned sum = std::accumulate(text.begin(), text.end(), 0u, [](unsigned a, char c) { return a + (unsigned char)c; });
  char want[3];
  snprintf(want, sizeof want, "%02X", sum % 256);
  EXPECT_EQ(Checksum(text), want);
  EXPECT_EQ(Checksum(""), "00");
}

TEST(UcpFrame, EncodedMessagesReadBack) {
  for (int trn : {0, 7, 99}) {
    Message m = LoginMessage(trn, "4412345", "p/w\x01");
    std::string frame = EncodeFrame(m);
    ParseError e;
    auto back = ParseBody(frame.substr(1, frame.size() - 2), &e);
    ASSERT_TRUE(back) << trn;
    EXPECT_EQ(back->trn, trn);
    EXPECT_EQ(back->type, 'O');
    EXPECT_EQ(back->ot, 60);
    EXPECT_EQ(back->fields, m.fields);
  }
}

TEST(UcpFrame, ReadingBodies) {
  struct Case {
    const char* body;
    ParseError error;
  } cases[] = {
      {"07/00019/R/60/A//74", ParseError::None},
      {"07/00019/R/60/A//74x", ParseError::Syntax},
      {"07/00019/R/60/A//75", ParseError::Checksum},
      {"07/00019/R/60/A//7g", ParseError::Syntax},
      {"07/00020/R/60/A//74", ParseError::Length},
      {"07/0019/R/60/A//74", ParseError::Syntax},
      {"07/00019/X/60/A//74", ParseError::Syntax},
      {"7/00019/R/60/A//74", ParseError::Syntax},
      {"", ParseError::Syntax},
      {"/", ParseError::Syntax},
      {"74", ParseError::Syntax},
  };
  for (const Case& c : cases) {
    ParseError e = ParseError::None;
    auto m = ParseBody(c.body, &e);
    EXPECT_EQ(e, c.error) << c.body;
    EXPECT_EQ(m.has_value(), c.error == ParseError::None) << c.body;
  }
  ParseError e;
  auto nack = ParseBody("07/00031/R/60/N/07/bad login/71", &e);
  ASSERT_TRUE(nack);
  EXPECT_EQ(nack->fields, (std::vector<std::string>{"N", "07", "bad login"}));
}

TEST(UcpFrame, DebugLineHidesThePassword) {
  std::string line = Describe(LoginMessage(3, "tarvex", "secret"));
  EXPECT_EQ(line.find(IraEncode("secret")), std::string::npos);
  EXPECT_NE(line.find("tarvex"), std::string::npos);
  EXPECT_NE(line.find("(hidden)"), std::string::npos);
}

TEST(UcpLogin, Outcomes) {
  const std::string ack = Framed("07/00019/R/60/A//74");
  const std::string nack = Framed("07/00031/R/60/N/07/bad login/71");
  struct Case {
    const char* name;
    std::deque<std::string> peer;
    bool closeAtEnd;
    int result;
  } cases[] = {
      {"accepted", {ack}, false, 0},
      {"accepted in pieces", {ack.substr(0, 5), ack.substr(5)}, false, 0},
      {"refused with its code", {nack}, false, 7},
      {"wrong reference", {Framed("08/00019/R/60/A//75")}, false, kErrReference},
      {"result of another operation", {Framed("07/00019/R/51/A//74")}, false, kErrUnexpected},
      {"bad checksum", {Framed("07/00019/R/60/A//00")}, false, kErrChecksum},
      {"wrong length field", {Framed("07/00099/R/60/A//7C")}, false, kErrLength},
      {"not UCP", {Framed("hello")}, false, kErrSyntax},
      {"garbage stream", {std::string(5000, 'x')}, false, kErrGarbage},
      {"oversized frame", {"\x02" + std::string(9000, '1')}, false, kErrOversized},
      {"closed before answering", {}, true, kErrClosed},
      {"closed mid-frame", {ack.substr(0, 10)}, true, kErrClosed},
      {"silent", {}, false, kErrTimeout},
      {"NACK without a code", {Framed("07/00019/R/60/N//81")}, false, kErrMalformed},
      {"operation of the SMSC, then the result", {Framed("33/00035/O/31/0234765439845/0539/A8"), ack}, false, 0},
  };
  for (const Case& c : cases) {
    ScriptedTransport t(c.peer, c.closeAtEnd);
    Limits limits;
    EXPECT_EQ(Login(t, 7, "tarvex", "secret", limits), c.result) << c.name;
    EXPECT_EQ(t.sent.substr(0, 1), "\x02") << c.name;
    EXPECT_FALSE(ErrorText(c.result).empty()) << c.name;
  }
}

TEST(UcpLogin, OperationsOfTheSmscAreRefusedAndCounted) {
  const std::string op = Framed("33/00035/O/31/0234765439845/0539/A8");
  ScriptedTransport once({op, Framed("07/00019/R/60/A//74")}, false);
  ASSERT_EQ(Login(once, 7, "u", "p", Limits()), 0);
  // the login, then a negative result for operation 31 with the SMSC's reference
  std::string reply = once.sent.substr(once.sent.find('\x03') + 1);
  ParseError e;
  auto r = ParseBody(reply.substr(1, reply.size() - 2), &e);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->trn, 33);
  EXPECT_EQ(r->type, 'R');
  EXPECT_EQ(r->ot, 31);
  EXPECT_EQ(r->fields[0], "N");

  std::deque<std::string> flood(20, op);
  ScriptedTransport t(flood, false);
  EXPECT_EQ(Login(t, 7, "u", "p", Limits()), kErrTooManyFrames);
}

TEST(UcpLogin, UnusableUserOrFailedSend) {
  for (const char* user : {"a/b", "a\x01", "a\x7f"}) {
    ScriptedTransport t({}, false);
    EXPECT_EQ(Login(t, 1, user, "p", Limits()), kErrBadArgument) << user;
    EXPECT_TRUE(t.sent.empty());
  }
  ScriptedTransport t({}, false);
  t.failSend = true;
  EXPECT_EQ(Login(t, 1, "u", "p", Limits()), kErrSend);
}

TEST(UcpErrors, Texts) {
  EXPECT_EQ(ErrorText(7), "Authentication failure");
  EXPECT_EQ(ErrorText(1), "Checksum error");
  EXPECT_EQ(ErrorText(kErrTimeout), "No answer from the UCP server (timed out)");
  EXPECT_EQ(ErrorText(29), "Unknown UCP error 29");
}
}  // namespace
