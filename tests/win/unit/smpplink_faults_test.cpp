// SMPPLINK.DLL against a misbehaving SMSC: a listener in the test that reads
// the client's request and answers with junk, wrong numbers, floods, an
// early close or silence. Every call must come back with an error code.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "contracts/bindings.h"
#include "net/tcp_connect.h"
#include "tests/support/test_env.h"
#include "tests/support/winsock_env.h"

namespace {
using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}
Bytes Pdu(uint32_t id, uint32_t status, uint32_t seq, const Bytes& body = {}, uint32_t length = 0) {
  Bytes b;
  Put32(b, length ? length : uint32_t(16 + body.size()));
  Put32(b, id);
  Put32(b, status);
  Put32(b, seq);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
uint32_t Get32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

struct Request {
  uint32_t id = 0;
  uint32_t seq = 0;
};

// Reads one PDU (bounded: 10 s), or id 0 when none came.
Request ReadRequest(SOCKET s, Bytes* whole = nullptr) {
  Bytes buf;
  uint32_t need = 16;
  while (buf.size() < need) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv = {10, 0};
    if (select(0, &set, nullptr, nullptr, &tv) != 1) return {};
    char tmp[512];
    int n = recv(s, tmp, int(std::min<size_t>(sizeof tmp, need - buf.size())), 0);
    if (n <= 0) return {};
    buf.insert(buf.end(), tmp, tmp + n);
    if (buf.size() >= 16) need = std::max<uint32_t>(16, std::min<uint32_t>(Get32(buf.data()), 4096));
  }
  if (whole) *whole = buf;
  return Request{Get32(buf.data() + 4), Get32(buf.data() + 12)};
}

void SendAll(SOCKET s, const Bytes& b) { send(s, reinterpret_cast<const char*>(b.data()), int(b.size()), 0); }

// One connection's worth of misbehaviour: `script` gets the accepted socket
// and the client's first request; what the client sends afterwards is
// collected until it closes or 10 s pass.
class FaultyServer {
 public:
  using Script = std::function<void(SOCKET, Request)>;
  explicit FaultyServer(Script script) {
    listen_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, (sockaddr*)&sa, sizeof sa);
    listen(listen_, 1);
    int len = sizeof sa;
    getsockname(listen_, (sockaddr*)&sa, &len);
    port = ntohs(sa.sin_port);
    thread_ = std::thread([this, script] {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(listen_, &set);
      timeval tv = {10, 0};
      if (select(0, &set, nullptr, nullptr, &tv) != 1) return;
      conn_ = accept(listen_, nullptr, nullptr);
      Request first = ReadRequest(conn_);
      firstId = first.id;
      script(conn_, first);
      if (conn_ == INVALID_SOCKET) return;
      Bytes more;
      while (ReadRequest(conn_, &more).id != 0) later.push_back(more);
      Close();
    });
  }
  ~FaultyServer() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
    if (conn_ != INVALID_SOCKET) closesocket(conn_);
    conn_ = INVALID_SOCKET;
    if (listen_ != INVALID_SOCKET) closesocket(listen_);
    listen_ = INVALID_SOCKET;
  }
  // for scripts that end the connection themselves
  void Close() {
    if (conn_ != INVALID_SOCKET) closesocket(conn_);
    conn_ = INVALID_SOCKET;
  }
  unsigned port = 0;
  uint32_t firstId = 0;
  std::vector<Bytes> later;  // PDUs the client sent after its request

 private:
  SOCKET listen_ = INVALID_SOCKET;
  SOCKET conn_ = INVALID_SOCKET;
  std::thread thread_;
};

class SmppFaults : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tarvex::Bind(link_));
    // no entry point of the program's: the tests look it up themselves
    setWait_ = reinterpret_cast<decltype(setWait_)>(GetProcAddress(link_.module, "SMPPSetWaitLimit"));
    ASSERT_NE(setWait_, nullptr);
    setWait_(300);  // silence ends in 0.3 s instead of 30 s
  }
  void TearDown() override {
    if (setWait_) setWait_(0);
    tarvex::Unbind(link_);
  }
  // Binds as transmitter against the server; the socket is closed afterwards.
  int BindAgainst(FaultyServer& server) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    int r = -1;
    if (link_.Connect(s, 0, "127.0.0.1", server.port) == 0)
      r = link_.Bind(s, nullptr, 0, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER, "u", "p", "");
    // gracefully, so the server reads all the client sent before the end
    tarvex::GracefulClose(s);
    server.Join();
    return r;
  }
  std::string Text(int code) { return link_.ErrorText(code); }

  tarvex::SmppLink link_;
  decltype(&SMPPSetWaitLimit) setWait_ = nullptr;
};

TEST_F(SmppFaults, EachMisbehaviourGivesItsCodeAndText) {
  struct Case {
    const char* what;
    FaultyServer::Script script;
    const char* text;
  } cases[] = {
      {"text junk",
       [](SOCKET s, Request) {
         SendAll(s, Bytes{'H', 'T', 'T', 'P', '/', '1', '.', '0', ' ', '4', '0', '0', ' ', 'x', '\r', '\n'});
       },
       "The SMPP server sent a PDU with an oversized command length"},
      {"oversized length", [](SOCKET s, Request r) { SendAll(s, Pdu(0x80000002, 0, r.seq, {}, 0x01000000)); },
       "The SMPP server sent a PDU with an oversized command length"},
      {"length below a header", [](SOCKET s, Request r) { SendAll(s, Pdu(0x80000002, 0, r.seq, {}, 8)); },
       "Malformed PDU received from the SMPP server"},
      {"wrong sequence number",
       [](SOCKET s, Request r) {
         SendAll(s, Pdu(0x80000002, 0, r.seq + 1, {'S', 0}));
       },
       "The SMPP server answered with a wrong sequence number"},
      {"answer to another command",
       [](SOCKET s, Request r) {
         SendAll(s, Pdu(0x80000009, 0, r.seq, {'S', 0}));
       },
       "Unexpected answer from the SMPP server"},
      {"bind_resp without its terminating zero",
       [](SOCKET s, Request r) {
         SendAll(s, Pdu(0x80000002, 0, r.seq, {'S', 'M'}));
       },
       "Malformed PDU received from the SMPP server"},
      {"close at once", [](SOCKET s, Request) {}, "The SMPP server closed the connection"},
      {"close inside the answer",
       [](SOCKET s, Request r) {
         Bytes b = Pdu(0x80000002, 0, r.seq, {'S', 'M', 'S', 'C', 0});
         b.resize(10);
         SendAll(s, b);
       },
       "The SMPP server closed the connection"},
      {"never answers", nullptr, "No answer from the SMPP server (timed out)"},
  };
  for (const Case& c : cases) {
    FaultyServer* holder = nullptr;
    bool silent = !c.script;
    FaultyServer server([&, silent, script = c.script](SOCKET s, Request r) {
      if (silent) {
        // hold the connection open without a word until the client gives up
        Bytes ignored;
        ReadRequest(s, &ignored);
        return;
      }
      script(s, r);
      holder->Close();
    });
    holder = &server;
    int r = BindAgainst(server);
    EXPECT_EQ(server.firstId, 2u) << c.what << ": the server saw no bind_transmitter";
    EXPECT_NE(r, 0) << c.what;
    EXPECT_EQ(Text(r), c.text) << c.what << " gave 0x" << std::hex << r;
  }
}

TEST_F(SmppFaults, GenericNackCarriesItsStatus) {
  FaultyServer server([](SOCKET s, Request r) { SendAll(s, Pdu(0x80000000, 0x03, r.seq)); });
  int r = BindAgainst(server);
  EXPECT_EQ(r, 0x03);
  EXPECT_EQ(Text(r), "Invalid Command ID");
}

TEST_F(SmppFaults, EnquireLinkIsAnsweredWhileWaiting) {
  Bytes resp;
  FaultyServer server([&resp](SOCKET s, Request r) {
    SendAll(s, Pdu(0x15, 0, 900));
    ReadRequest(s, &resp);  // the client's enquire_link_resp comes before its bind is answered
    SendAll(s, Pdu(0x80000002, 0, r.seq, {'S', 'M', 'S', 'C', 0}));
  });
  SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(link_.Connect(sock, 0, "127.0.0.1", server.port), 0);
  EXPECT_EQ(link_.Bind(sock, nullptr, 0, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER, "u", "p", ""), 0);
  closesocket(sock);
  server.Join();
  EXPECT_EQ(resp, Pdu(0x80000015, 0, 900));
}

TEST_F(SmppFaults, AFloodOfRequestsIsBounded) {
  FaultyServer server([](SOCKET s, Request r) {
    Bytes flood;
    for (uint32_t i = 0; i < 40; ++i) {
      Bytes one = Pdu(0x15, 0, 1000 + i);
      flood.insert(flood.end(), one.begin(), one.end());
    }
    SendAll(s, flood);
  });
  int r = BindAgainst(server);
  EXPECT_EQ(Text(r), "Too many unrelated PDUs from the SMPP server");
  // each request the client took was answered as enquire_link_resp with its number
  ASSERT_EQ(server.later.size(), 16u);
  for (size_t i = 0; i < server.later.size(); ++i) {
    EXPECT_EQ(Get32(server.later[i].data() + 4), 0x80000015u) << i;
    EXPECT_EQ(Get32(server.later[i].data() + 12), 1000u + i) << i;
  }
}

TEST_F(SmppFaults, UnbindAndSubmitMeetTheSameChecks) {
  FaultyServer server([](SOCKET s, Request r) {
    SendAll(s, Pdu(0x80000002, 0, r.seq, {'S', 0}));
    Request unbind = ReadRequest(s);
    SendAll(s, Pdu(0x80000006, 0, unbind.seq + 7));  // wrong number
    Request submit = ReadRequest(s);
    if (submit.id == 4) SendAll(s, Pdu(0x80000004, 0, submit.seq, {}, 0xFFFFFFFF));
  });
  SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(link_.Connect(sock, 0, "127.0.0.1", server.port), 0);
  ASSERT_EQ(link_.Bind(sock, nullptr, 0, SMPP_VERSION_33, SMPP_BIND_TRANSMITTER, "u", "p", ""), 0);
  int r = link_.Unbind(sock, nullptr, 0, SMPP_VERSION_33);
  EXPECT_EQ(Text(r), "The SMPP server answered with a wrong sequence number");
  r = link_.SubmitMessage(sock, nullptr, 0, SMPP_VERSION_33, "1", "2", "x");
  EXPECT_EQ(Text(r), "The SMPP server sent a PDU with an oversized command length");
  closesocket(sock);
  server.Join();
}

TEST_F(SmppFaults, ClosedOrForeignSocketsFailCleanly) {
  SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // never connected
  int r = link_.Bind(sock, nullptr, 0, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER, "u", "p", "");
  EXPECT_EQ(Text(r), "Unable to send to the SMPP server");
  closesocket(sock);
  // no socket at all
  r = link_.Bind((UINT_PTR)INVALID_SOCKET, nullptr, 0, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER, "u", "p", "");
  EXPECT_NE(r, 0);
  EXPECT_NE(link_.Connect((UINT_PTR)INVALID_SOCKET, 0, "127.0.0.1", 1), 0);
  EXPECT_NE(link_.Unbind((UINT_PTR)INVALID_SOCKET, nullptr, 0, SMPP_VERSION_34), 0);
}

TEST_F(SmppFaults, TlsSessionWithoutTheTlsLibraryIsATlsFailure) {
  // this program's private copy of the build: take TLSLINK.DLL away
  DeleteFileA((tarvex::test::ProgramDirForTests() + "TLSLINK.DLL").c_str());
  FaultyServer server([](SOCKET s, Request) {});
  SOCKET sock = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(link_.Connect(sock, 0, "127.0.0.1", server.port), 0);
  int r = link_.Bind(sock, reinterpret_cast<void*>(0x1234), 0, SMPP_VERSION_34, SMPP_BIND_TRANSMITTER, "u", "p", "");
  EXPECT_EQ(Text(r), "SSL/TLS failure on the SMPP connection");
  tarvex::GracefulClose(sock);
  server.Join();
  EXPECT_EQ(server.firstId, 0u) << "nothing may go out in the clear";
}
}  // namespace
