// SMPPLINK.DLL against a real SMPP server (npm `smpp`, tools/peers).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "contracts/bindings.h"
#include "contracts/loader.h"
#include "contracts/userstore.h"
#include "net/tcp_connect.h"
#include "tests/support/smpp_peer.h"
#include "tests/support/test_env.h"
#include "tests/support/winsock_env.h"

namespace {
using tarvex::test::SmppPeer;
using tarvex::test::SmppPeerOptions;

// The library bound the way the program binds it, by file name and entry names.
struct Lib {
  tarvex::SmppLink link;
  Lib() { tarvex::Bind(link); }
  ~Lib() { tarvex::Unbind(link); }
};

class SmppLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib_.link.Bound()) << "SMPPLINK.DLL not bound";
    ini_ = tarvex::test::ProgramDirForTests() + "PELDOR.INI";
    SMSIniSetFilename(ini_.c_str());
    ClearSection();
  }
  void TearDown() override {
    for (SOCKET s : open_) tarvex::GracefulClose(s);
    ClearSection();
    lib_.link.SetDebugMode(0);
  }
  void ClearSection() {
    WritePrivateProfileStringA("SMPP", nullptr, nullptr, ini_.c_str());
    SMSIniGetProfileString(nullptr, nullptr, nullptr, nullptr, 0);
  }
  void SetSmpp(const char* key, const char* value) {
    WritePrivateProfileStringA("SMPP", key, value, ini_.c_str());
    SMSIniGetProfileString(nullptr, nullptr, nullptr, nullptr, 0);
  }
  // A socket connected through SMPPConnect, closed gracefully after the test.
  SOCKET Connected(unsigned port, const char* host = "127.0.0.1") {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(lib_.link.Connect(s, 0, host, port), 0) << host << ":" << port;
    open_.push_back(s);
    return s;
  }
  int Bind(SOCKET s, int version, int type, const char* user = "tarvex", const char* password = "secret",
           const char* systemType = "") {
    return lib_.link.Bind(s, nullptr, 0, version, type, user, password, systemType);
  }
  Lib lib_;
  std::string ini_;
  std::vector<SOCKET> open_;
};

TEST_F(SmppLinkTest, BindAcceptedInEachModeAndVersionThenUnbind) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  struct Case {
    int type;
    int version;
    const char* name;
  } cases[] = {
      {SMPP_BIND_TRANSMITTER, SMPP_VERSION_34, "bind_transmitter"},
      {SMPP_BIND_RECEIVER, SMPP_VERSION_34, "bind_receiver"},
      {SMPP_BIND_TRANSCEIVER, SMPP_VERSION_34, "bind_transceiver"},
      {SMPP_BIND_TRANSMITTER, SMPP_VERSION_33, "bind_transmitter"},
      {SMPP_BIND_RECEIVER, SMPP_VERSION_33, "bind_receiver"},
  };
  for (const Case& c : cases) {
    SOCKET s = Connected(peer.Port(), "localhost#2");
    EXPECT_EQ(Bind(s, c.version, c.type, "tarvex", "secret", "VMA"), 0) << c.name;
    EXPECT_EQ(lib_.link.Unbind(s, nullptr, 0, c.version), 0) << c.name;
  }
  auto binds = peer.Events("bind");
  ASSERT_EQ(binds.size(), std::size(cases));
  for (size_t i = 0; i < binds.size(); ++i) {
    EXPECT_EQ(binds[i].Int("command_id"), cases[i].type) << i;
    EXPECT_EQ(binds[i].Get("command"), cases[i].name) << i;
    EXPECT_EQ(binds[i].Int("interface_version"), cases[i].version) << i;
    EXPECT_EQ(binds[i].Get("system_id"), "tarvex");
    EXPECT_EQ(binds[i].Get("password"), "secret");
    EXPECT_EQ(binds[i].Get("system_type"), "VMA");
    EXPECT_EQ(binds[i].Int("status"), 0);
  }
  EXPECT_EQ(peer.Events("unbind").size(), std::size(cases));
}

TEST_F(SmppLinkTest, RefusedBindsGiveTheStatusAndItsText) {
  SmppPeerOptions o;
  o.accept = "transmitter,receiver";
  SmppPeer peer(o);
  ASSERT_TRUE(peer.Started()) << peer.Error();
  struct Case {
    const char* user;
    const char* password;
    int type;
    int code;
    const char* text;
  } cases[] = {
      {"tarvex", "wrong", SMPP_BIND_TRANSMITTER, 0x0E, "Invalid Password"},
      {"nobody", "secret", SMPP_BIND_TRANSMITTER, 0x0F, "Invalid System ID"},
      {"tarvex", "secret", SMPP_BIND_TRANSCEIVER, 0x0D, "Bind Failed"},
  };
  for (const Case& c : cases) {
    SOCKET s = Connected(peer.Port());
    int r = Bind(s, SMPP_VERSION_34, c.type, c.user, c.password);
    EXPECT_EQ(r, c.code) << c.user << "/" << c.password;
    EXPECT_STREQ(lib_.link.ErrorText(r), c.text);
  }
  // a second bind on a bound session is refused by the server
  SOCKET s = Connected(peer.Port());
  ASSERT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), 0);
  int again = Bind(s, SMPP_VERSION_34, SMPP_BIND_RECEIVER);
  EXPECT_EQ(again, 0x05);
  EXPECT_STREQ(lib_.link.ErrorText(again), "ESME Already in Bound State");
}

TEST_F(SmppLinkTest, AddressRangeAndBindTonNpiComeFromSectionSmpp) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  SetSmpp("AddressRange", "^49[0-9]+");
  SetSmpp("BindTON", "1");
  SetSmpp("BindNPI", " 8 ");
  SOCKET s = Connected(peer.Port());
  EXPECT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_RECEIVER), 0);
  ClearSection();
  SOCKET t = Connected(peer.Port());
  EXPECT_EQ(Bind(t, SMPP_VERSION_34, SMPP_BIND_RECEIVER), 0);
  auto binds = peer.Events("bind");
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[0].Get("address_range"), "^49[0-9]+");
  EXPECT_EQ(binds[0].Int("addr_ton"), 1);
  EXPECT_EQ(binds[0].Int("addr_npi"), 8);
  EXPECT_EQ(binds[1].Get("address_range"), "");
  EXPECT_EQ(binds[1].Int("addr_ton"), 0);
  EXPECT_EQ(binds[1].Int("addr_npi"), 0);
}

TEST_F(SmppLinkTest, BadSettingsAndOverlongFieldsAreRefusedBeforeSending) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  SOCKET s = Connected(peer.Port());
  SetSmpp("BindTON", "abc");
  int r = Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER);
  EXPECT_NE(r, 0);
  EXPECT_NE(std::string(lib_.link.ErrorText(r)).find("BindTON"), std::string::npos) << lib_.link.ErrorText(r);
  SetSmpp("BindTON", "256");
  EXPECT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), r);
  ClearSection();
  SetSmpp("AddressRange", std::string(41, '1').c_str());
  r = Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER);
  EXPECT_NE(std::string(lib_.link.ErrorText(r)).find("too long"), std::string::npos) << lib_.link.ErrorText(r);
  ClearSection();
  EXPECT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER, "tarvex", "passwordX"), r) << "password of 9";
  EXPECT_NE(Bind(s, 0x50, SMPP_BIND_TRANSMITTER), 0) << "version";
  EXPECT_NE(Bind(s, SMPP_VERSION_34, 4), 0) << "bind type";
  EXPECT_TRUE(peer.Events("bind").empty()) << "nothing may reach the server";
  // the session is still good for a proper bind
  EXPECT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), 0);
}

TEST_F(SmppLinkTest, SubmitMessageIsARealSubmitSm) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  SOCKET s = Connected(peer.Port());
  ASSERT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), 0);
  EXPECT_EQ(lib_.link.SubmitMessage(s, nullptr, 0, SMPP_VERSION_34, "+4911", "4922", "Hello there"), 0);
  EXPECT_EQ(lib_.link.SubmitMessage(s, nullptr, 0, SMPP_VERSION_34, "Tarvex", "+4933", ""), 0);
  auto submits = peer.Events("submit_sm");
  ASSERT_EQ(submits.size(), 2u);
  EXPECT_EQ(submits[0].Get("source_addr"), "4911");
  EXPECT_EQ(submits[0].Int("source_addr_ton"), 1);
  EXPECT_EQ(submits[0].Get("destination_addr"), "4922");
  EXPECT_EQ(submits[0].Get("short_message_hex"), "48656c6c6f207468657265");
  EXPECT_EQ(submits[1].Get("source_addr"), "Tarvex");
  EXPECT_EQ(submits[1].Int("source_addr_ton"), 5);
  EXPECT_EQ(submits[1].Get("destination_addr"), "4933");
  EXPECT_EQ(submits[1].Int("dest_addr_ton"), 1);
  EXPECT_EQ(lib_.link.Unbind(s, nullptr, 0, SMPP_VERSION_34), 0);
}

TEST_F(SmppLinkTest, RefusedSubmitGivesItsStatus) {
  SmppPeerOptions o;
  o.submitStatus = 0x45;
  SmppPeer peer(o);
  ASSERT_TRUE(peer.Started()) << peer.Error();
  SOCKET s = Connected(peer.Port());
  ASSERT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), 0);
  int r = lib_.link.SubmitMessage(s, nullptr, 0, SMPP_VERSION_34, "", "4922", "x");
  EXPECT_EQ(r, 0x45);
  EXPECT_STREQ(lib_.link.ErrorText(r), "submit_sm or submit_multi failed");
  EXPECT_NE(lib_.link.SubmitMessage(s, nullptr, 0, SMPP_VERSION_34, "", "4922", std::string(255, 'x').c_str()), 0);
  EXPECT_EQ(peer.Events("submit_sm").size(), 1u);
}

TEST_F(SmppLinkTest, ServerThatNeverAnswersEndsInATimeout) {
  SmppPeerOptions o;
  o.silentBinds = true;
  SmppPeer peer(o);
  ASSERT_TRUE(peer.Started()) << peer.Error();
  auto setWait = reinterpret_cast<decltype(&SMPPSetWaitLimit)>(GetProcAddress(lib_.link.module, "SMPPSetWaitLimit"));
  ASSERT_NE(setWait, nullptr);
  setWait(500);
  SOCKET s = Connected(peer.Port());
  int r = Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER);
  setWait(0);
  EXPECT_STREQ(lib_.link.ErrorText(r), "No answer from the SMPP server (timed out)");
  auto binds = peer.Events("bind");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].Get("answered"), "false");
}

TEST_F(SmppLinkTest, ConnectFromALocalPortTheServerSees) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  // a free local port, found by binding port 0 and reading it back
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  ASSERT_EQ(bind(s, (sockaddr*)&sa, sizeof sa), 0);
  int len = sizeof sa;
  getsockname(s, (sockaddr*)&sa, &len);
  unsigned local = ntohs(sa.sin_port);
  open_.push_back(s);
  ASSERT_EQ(lib_.link.Connect(s, 0, "127.0.0.1#4", peer.Port()), 0);
  ASSERT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), 0);
  auto binds = peer.Events("bind");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].Int("remote_port"), (long long)local);
  EXPECT_EQ(binds[0].Get("remote_address"), "127.0.0.1");
}

TEST_F(SmppLinkTest, ConnectFailures) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  unsigned port = peer.Port();
  peer.Stop();
  for (const char* host : {"127.0.0.1", "127.0.0.1#2", "no-such-host.invalid"}) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    int r = lib_.link.Connect(s, 0, host, port);
    EXPECT_NE(r, 0) << host;
    EXPECT_STRNE(lib_.link.ErrorText(r), "") << host;
    closesocket(s);
  }
}

TEST_F(SmppLinkTest, DebugLogRecordsPdusWithoutThePassword) {
  SmppPeer peer;
  ASSERT_TRUE(peer.Started()) << peer.Error();
  char dir[USERSTORE_PATH_SIZE] = {};
  GetDebugLogDirectory(dir);
  std::string log = std::string(dir) + "SMPPDEBUG.LOG";
  // without the directory nothing is written and nothing fails
  RemoveDirectoryA(dir);
  DeleteFileA(log.c_str());
  lib_.link.SetDebugMode(1);
  SOCKET s = Connected(peer.Port());
  EXPECT_EQ(Bind(s, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER), 0);
  EXPECT_EQ(GetFileAttributesA(log.c_str()), INVALID_FILE_ATTRIBUTES);

  ASSERT_TRUE(CreateDirectoryA(dir, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  SOCKET t = Connected(peer.Port());
  EXPECT_EQ(Bind(t, SMPP_VERSION_34, SMPP_BIND_TRANSCEIVER, "tarvex", "secret"), 0);
  EXPECT_EQ(lib_.link.Unbind(t, nullptr, 0, SMPP_VERSION_34), 0);
  lib_.link.SetDebugMode(0);
  SOCKET u = Connected(peer.Port());
  EXPECT_EQ(Bind(u, SMPP_VERSION_34, SMPP_BIND_RECEIVER), 0);

  HANDLE h = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8192] = {};
  DWORD got = 0;
  ReadFile(h, buf, sizeof buf - 1, &got, nullptr);
  CloseHandle(h);
  std::string text(buf, got);
  EXPECT_NE(text.find("sent bind_transceiver"), std::string::npos) << text;
  EXPECT_NE(text.find("received bind_transceiver_resp"), std::string::npos) << text;
  EXPECT_NE(text.find("sent unbind "), std::string::npos) << text;
  EXPECT_NE(text.find("received unbind_resp"), std::string::npos) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("bind_transmitter"), std::string::npos) << "logged while the directory was missing";
  EXPECT_EQ(text.find("bind_receiver"), std::string::npos) << "logged after debug mode was switched off";
  DeleteFileA(log.c_str());
}
}  // namespace
