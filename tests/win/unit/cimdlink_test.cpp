// CIMDLINK.DLL against the CIMD2 SMSC emulator of Debian's kannel-extras,
// which serves one client per start.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "contracts/bindings.h"
#include "contracts/loader.h"
#include "net/tcp_connect.h"
#include "tests/support/cimd_peer.h"
#include "tests/support/winsock_env.h"

namespace {
using tarvex::test::CimdPeer;

struct Lib {
  tarvex::CimdLink link;
  Lib() { tarvex::Bind(link); }
  ~Lib() { tarvex::Unbind(link); }
};

class CimdLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib_.link.Bound()) << "CIMDLINK.DLL not bound";
    FARPROC p[1] = {};
    module_ = tarvex::BindLibrary("CIMDLINK.DLL", {"CIMDSetWaitLimit"}, p);
    ASSERT_NE(module_, nullptr);
    setWait_ = reinterpret_cast<void(__cdecl*)(unsigned)>(p[0]);
  }
  void TearDown() override {
    setWait_(0);
    FreeLibrary(module_);
  }
  // Connect and log in on a fresh socket; the result of the login.
  // `graceful`: a server that never stops sending would hold the graceful
  // close for its whole drain.
  int LoginAt(unsigned port, const char* host, const char* user, const char* password, bool graceful = true) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(lib_.link.Connect("", s, host, port), 0) << host << ":" << port;
    int r = lib_.link.Bind("", s, user, password);
    if (graceful)
      tarvex::GracefulClose(s);
    else
      closesocket(s);
    return r;
  }
  Lib lib_;
  HMODULE module_ = nullptr;
  void(__cdecl* setWait_)(unsigned) = nullptr;
};

TEST_F(CimdLinkTest, LoginAcceptedAndRefused) {
  struct Case {
    const char* user;
    const char* password;
    int result;
  } cases[] = {{"tarvex", "secret", 0}, {"tarvex", "wrong", 100}, {"nobody", "secret", 100}};
  for (const Case& c : cases) {
    CimdPeer peer("tarvex", "secret");
    ASSERT_TRUE(peer.Started()) << peer.Error();
    EXPECT_EQ(LoginAt(peer.Port(), "localhost#2", c.user, c.password), c.result) << c.user << "/" << c.password;
    ASSERT_TRUE(peer.WaitExit(10000));
    // what the emulator saw: the login operation with both parameters
    std::string seen = peer.Output();
    EXPECT_NE(seen.find(std::string("<STX>01:") ), std::string::npos) << seen;
    EXPECT_NE(seen.find(std::string("010:") + c.user + "<TAB>011:" + c.password + "<TAB>"), std::string::npos) << seen;
  }
  EXPECT_STREQ(lib_.link.ErrorText(100), "Invalid login");
}

TEST_F(CimdLinkTest, IntroTextBeforeTheFirstFrameIsSkipped) {
  CimdPeer peer("tarvex", "secret", "--intro 'Welcome to the test SMSC'");
  ASSERT_TRUE(peer.Started()) << peer.Error();
  EXPECT_EQ(LoginAt(peer.Port(), "127.0.0.1", "tarvex", "secret"), 0);
}

TEST_F(CimdLinkTest, RandomBytesFromTheServerEndInAnErrorCode) {
  setWait_(3000);
  CimdPeer peer("tarvex", "secret", "--spew 1");
  ASSERT_TRUE(peer.Started()) << peer.Error();
  ULONGLONG start = GetTickCount64();
  int r = LoginAt(peer.Port(), "127.0.0.1", "tarvex", "secret", false);
  EXPECT_NE(r, 0);
  EXPECT_STRNE(lib_.link.ErrorText(r), "");
  EXPECT_LT(GetTickCount64() - start, 10000u);
}

TEST_F(CimdLinkTest, ConnectFailureAndUnconnectedSocket) {
  unsigned port = tarvex::test::FreeLoopbackPort();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  int r = lib_.link.Connect("", s, "127.0.0.1", port);
  EXPECT_NE(r, 0);
  EXPECT_STREQ(lib_.link.ErrorText(r), "Unable to connect to the CIMD server");
  EXPECT_NE(lib_.link.Bind("", s, "tarvex", "secret"), 0);
  closesocket(s);
}
}  // namespace
