#include <gtest/gtest.h>

#include "dlls/cimdlink/core/cimd_errors.h"
#include "dlls/cimdlink/core/cimd_frame.h"
#include "dlls/cimdlink/core/cimd_login.h"
#include "tests/native/scripted_transport.h"

namespace {
using namespace tarvex::cimd;
using tarvex::test::ScriptedTransport;

std::string Framed(const std::string& body) { return "\x02" + body + "\x03"; }

TEST(CimdFrame, LoginFrameAsTheProtocolWritesIt) {
  // checksum: byte sum of STX through the last TAB, modulo 256
  EXPECT_EQ(EncodeFrame(LoginMessage(1, "foo", "bar")), Framed("01:001\t010:foo\t011:bar\t59"));
  EXPECT_EQ(EncodeFrame(LoginMessage(1, "foo", "bar"), false), Framed("01:001\t010:foo\t011:bar\t"));
  EXPECT_EQ(Checksum("\x02" "51:003\t"), "3E");
}

TEST(CimdFrame, PacketNumbersAreOddAndWrap) {
  EXPECT_EQ(NextPacket(0), 1);
  EXPECT_EQ(NextPacket(1), 3);
  EXPECT_EQ(NextPacket(253), 255);
  EXPECT_EQ(NextPacket(255), 1);
  EXPECT_EQ(NextPacket(4), 1);
}

TEST(CimdFrame, ReadingBodies) {
  struct Case {
    const char* body;
    ParseError error;
    size_t params;
  } cases[] = {
      {"51:003\t3E", ParseError::None, 0},
      {"51:003\t", ParseError::None, 0},
      {"51:003\t3e", ParseError::None, 0},
      {"51:003\t900:100\t901:Invalid login\t88", ParseError::None, 2},
      {"51:003\t3F", ParseError::Checksum, 0},
      {"51:003\t3", ParseError::Syntax, 0},
      {"51:003\tZZ", ParseError::Syntax, 0},
      {"51:03\t", ParseError::Syntax, 0},
      {"5a:003\t", ParseError::Syntax, 0},
      {"51:003", ParseError::Syntax, 0},
      {"51:003\t90:1\t", ParseError::Syntax, 0},
      {"51:003\t900100\t", ParseError::Syntax, 0},
      {"", ParseError::Syntax, 0},
  };
  for (const Case& c : cases) {
    ParseError e = ParseError::None;
    auto m = ParseBody(c.body, &e);
    EXPECT_EQ(e, c.error) << c.body;
    ASSERT_EQ(m.has_value(), c.error == ParseError::None) << c.body;
    if (m) {
      EXPECT_EQ(m->params.size(), c.params) << c.body;
    }
  }
  ParseError e;
  auto m = ParseBody("51:003\t900:100\t901:Invalid login\t88", &e);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->op, 51);
  EXPECT_EQ(m->packet, 3);
  ASSERT_NE(m->Find(901), nullptr);
  EXPECT_EQ(*m->Find(901), "Invalid login");
  EXPECT_EQ(m->Find(902), nullptr);
}

TEST(CimdFrame, DebugLineHidesThePassword) {
  std::string line = Describe(LoginMessage(1, "foo", "s3cret"));
  EXPECT_EQ(line.find("s3cret"), std::string::npos);
  EXPECT_NE(line.find("010:foo"), std::string::npos);
}

TEST(CimdLogin, Outcomes) {
  struct Case {
    const char* name;
    std::deque<std::string> peer;
    bool closeAtEnd;
    int result;
  } cases[] = {
      {"accepted", {Framed("51:003\t3E")}, false, 0},
      {"accepted without checksum", {Framed("51:003\t")}, false, 0},
      {"accepted after a banner", {"CIMD2-A ConnectionInfo: test\r\n", Framed("51:003\t3E")}, false, 0},
      {"accepted with error code 0", {Framed("51:003\t900:0\t4A")}, false, 0},
      {"refused with its code", {Framed("51:003\t900:100\t901:Invalid login\t88")}, false, 100},
      {"general error answer", {Framed("98:003\t900:2\t57")}, false, 2},
      {"nack", {Framed("99:003\t4A")}, false, kErrNack},
      {"wrong packet number", {Framed("51:005\t40")}, false, kErrPacket},
      {"empty error code", {Framed("51:003\t900:\t1A")}, false, kErrMalformed},
      {"bad checksum", {Framed("51:003\t3F")}, false, kErrChecksum},
      {"not CIMD2", {Framed("hello")}, false, kErrSyntax},
      {"garbage stream", {std::string(5000, 'x')}, false, kErrGarbage},
      {"oversized frame", {"\x02" + std::string(9000, '1')}, false, kErrOversized},
      {"closed before answering", {}, true, kErrClosed},
      {"silent", {}, false, kErrTimeout},
      {"message of the SMSC, then the answer", {Framed("53:002\t021:123\tAB"), Framed("51:003\t3E")}, false, 0},
      {"logout answer is not ours", {Framed("52:003\t3F")}, false, kErrTimeout},
  };
  for (const Case& c : cases) {
    ScriptedTransport t(c.peer, c.closeAtEnd);
    EXPECT_EQ(Login(t, 3, "foo", "bar", Limits()), c.result) << c.name;
    EXPECT_EQ(t.sent, Framed("01:003\t010:foo\t011:bar\t5B")) << c.name;
    EXPECT_FALSE(ErrorText(c.result).empty()) << c.name;
  }
}

TEST(CimdLogin, TooManyUnrelatedMessages) {
  std::deque<std::string> flood(20, Framed("53:002\t021:123\tAB"));
  ScriptedTransport t(flood, false);
  EXPECT_EQ(Login(t, 3, "foo", "bar", Limits()), kErrTooManyFrames);
}

TEST(CimdLogin, UnusableTextsAreNotSent) {
  struct Case {
    std::string user, password;
    int result;
  } cases[] = {{"a\tb", "p", kErrBadArgument},
               {"u", "p\x03", kErrBadArgument},
               {std::string(33, 'u'), "p", kErrFieldTooLong},
               {"u", std::string(33, 'p'), kErrFieldTooLong}};
  for (const Case& c : cases) {
    ScriptedTransport t({}, false);
    EXPECT_EQ(Login(t, 1, c.user, c.password, Limits()), c.result) << c.user;
    EXPECT_TRUE(t.sent.empty());
  }
  ScriptedTransport ok({Framed("51:001\t")}, false);
  EXPECT_EQ(Login(ok, 1, std::string(32, 'u'), std::string(32, 'p'), Limits()), 0);
}

TEST(CimdErrors, Texts) {
  EXPECT_EQ(ErrorText(100), "Invalid login");
  EXPECT_EQ(ErrorText(kErrPacket), "The CIMD server answered with a wrong packet number");
  EXPECT_EQ(ErrorText(555), "Unknown CIMD error 555");
}
}  // namespace
