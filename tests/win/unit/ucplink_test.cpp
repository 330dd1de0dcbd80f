// UCPLINK.DLL against the UCP/EMI test SMSC (tools/peers/ucp_server.js),
// which checks LEN and checksum and decodes the password on its own.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/bindings.h"
#include "contracts/loader.h"
#include "contracts/userstore.h"
#include "net/tcp_connect.h"
#include "tests/support/test_env.h"
#include "tests/support/ucp_peer.h"
#include "tests/support/winsock_env.h"

namespace {
using tarvex::test::UcpPeer;
using tarvex::test::UcpPeerOptions;

struct Lib {
  tarvex::UcpLink link;
  Lib() { tarvex::Bind(link); }
  ~Lib() { tarvex::Unbind(link); }
};

class UcpLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib_.link.Bound()) << "UCPLINK.DLL not bound";
    FARPROC p[1] = {};
    module_ = tarvex::BindLibrary("UCPLINK.DLL", {"UCPSetWaitLimit"}, p);
    ASSERT_NE(module_, nullptr);
    setWait_ = reinterpret_cast<void(__cdecl*)(unsigned)>(p[0]);
  }
  void TearDown() override {
    for (SOCKET s : open_) tarvex::GracefulClose(s);
    setWait_(0);
    lib_.link.SetDebugMode(0);
    FreeLibrary(module_);
  }
  SOCKET Connected(unsigned port, const char* host = "127.0.0.1") {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(lib_.link.Connect(s, 0, host, port), 0) << host << ":" << port;
    open_.push_back(s);
    return s;
  }
  Lib lib_;
  HMODULE module_ = nullptr;
  void(__cdecl* setWait_)(unsigned) = nullptr;
  std::vector<SOCKET> open_;
};

TEST_F(UcpLinkTest, LoginAcceptedAndRefused) {
  UcpPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  struct Case {
    const char* user;
    const char* password;
    int result;
  } cases[] = {{"tarvex", "secret", 0}, {"tarvex", "wrong", 7}, {"other", "secret", 7}};
  for (const Case& c : cases) {
    SOCKET s = Connected(peer.Port(), "localhost#3");
    EXPECT_EQ(lib_.link.Bind(s, 0, c.user, c.password), c.result) << c.user << "/" << c.password;
  }
  std::vector<tarvex::test::PeerEvent> logins = peer.Events("login");
  ASSERT_EQ(logins.size(), 3u);
  // the peer's own reading of the frame: length, checksum and fields
  for (const auto& e : logins) {
    EXPECT_EQ(e.Get("checksum_ok"), "true");
    EXPECT_EQ(e.Get("length_ok"), "true");
    EXPECT_EQ(e.Int("fields"), 12);
    EXPECT_EQ(e.Get("oton"), "6");
    EXPECT_EQ(e.Get("onpi"), "5");
    EXPECT_EQ(e.Get("styp"), "1");
    EXPECT_EQ(e.Get("vers"), "0100");
  }
  EXPECT_EQ(logins[0].Get("oadc"), "tarvex");
  EXPECT_EQ(logins[0].Get("password"), "secret");
  EXPECT_EQ(logins[1].Get("password"), "wrong");
  // every call takes a new transaction reference
  EXPECT_NE(logins[0].Get("trn"), logins[1].Get("trn"));
  EXPECT_STREQ(lib_.link.ErrorText(7), "Authentication failure");
}

TEST_F(UcpLinkTest, FaultsOfTheServerEndInAnErrorCode) {
  setWait_(1500);
  struct Case {
    const char* mode;
    const char* text;
  } cases[] = {
      {"silent", "No answer from the UCP server (timed out)"},
      {"garbage", "The UCP server sent data that is not UCP"},
      {"wrong-trn", "The UCP server answered with a wrong transaction reference"},
      {"bad-checksum", "The UCP server sent a message with a wrong checksum"},
      {"close", "The UCP server closed the connection"},
  };
  for (const Case& c : cases) {
    UcpPeerOptions o;
    o.mode = c.mode;
    UcpPeer peer(o);
    ASSERT_TRUE(peer.Started()) << peer.Error();
    SOCKET s = Connected(peer.Port());
    ULONGLONG start = GetTickCount64();
    int r = lib_.link.Bind(s, 0, "tarvex", "secret");
    EXPECT_NE(r, 0) << c.mode;
    EXPECT_STREQ(lib_.link.ErrorText(r), c.text) << c.mode;
    EXPECT_LT(GetTickCount64() - start, 10000u) << c.mode;
  }
}

TEST_F(UcpLinkTest, ConnectFailuresAndBadArguments) {
  UcpPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  unsigned port = peer.Port();
  peer.Stop();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  int r = lib_.link.Connect(s, 0, "127.0.0.1", port);
  EXPECT_NE(r, 0);
  EXPECT_STREQ(lib_.link.ErrorText(r), "Unable to connect to the UCP server");
  // a socket that never connected is refused at once
  EXPECT_NE(lib_.link.Bind(s, 0, "tarvex", "secret"), 0);
  closesocket(s);
  EXPECT_NE(lib_.link.Connect((UINT_PTR)INVALID_SOCKET, 0, "127.0.0.1", port), 0);
  EXPECT_NE(lib_.link.Bind((UINT_PTR)INVALID_SOCKET, 0, "tarvex", "secret"), 0);
}

TEST_F(UcpLinkTest, DebugLogShowsTheLoginWithoutThePassword) {
  UcpPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  char dir[USERSTORE_PATH_SIZE + 1] = {};
  GetDebugLogDirectory(dir);
  CreateDirectoryA(dir, nullptr);
  std::string path = std::string(dir) + "UCPDEBUG.LOG";
  DeleteFileA(path.c_str());
  lib_.link.SetDebugMode(1);
  SOCKET s = Connected(peer.Port());
  ASSERT_EQ(lib_.link.Bind(s, 0, "tarvex", "pw-in-log?"), 7);
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string log = ss.str();
  EXPECT_NE(log.find("/O/60/tarvex/"), std::string::npos) << log;
  EXPECT_NE(log.find("Authentication failure"), std::string::npos) << log;
  EXPECT_EQ(log.find("pw-in-log?"), std::string::npos) << log;
  EXPECT_EQ(log.find("70772D696E2D6C6F673F"), std::string::npos) << log;
}
}  // namespace
