// The TCP connect routine and the graceful close against listeners on the
// loopback network.
#include "net/tcp_connect.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/winsock_env.h"

namespace {
using tarvex::GracefulClose;
using tarvex::TcpConnect;
using tarvex::TcpConnectAddresses;

uint32_t Addr(const char* dotted) {
  in_addr a = {};
  inet_pton(AF_INET, dotted, &a);
  return a.s_addr;
}

// A listening socket on address:port (port 0 = any free one).
struct Listener {
  SOCKET s = INVALID_SOCKET;
  unsigned port = 0;
  explicit Listener(const char* address = "127.0.0.1", unsigned wantPort = 0) {
    s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = Addr(address);
    sa.sin_port = htons((u_short)wantPort);
    if (bind(s, (sockaddr*)&sa, sizeof sa) != 0 || listen(s, 4) != 0) {
      closesocket(s);
      s = INVALID_SOCKET;
      return;
    }
    int len = sizeof sa;
    getsockname(s, (sockaddr*)&sa, &len);
    port = ntohs(sa.sin_port);
  }
  ~Listener() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
  SOCKET Accept() {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv = {10, 0};
    if (select(0, &set, nullptr, nullptr, &tv) != 1) return INVALID_SOCKET;
    return accept(s, nullptr, nullptr);
  }
};

SOCKET NewSocket() { return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

std::string PeerOf(SOCKET s) {
  sockaddr_in sa = {};
  int len = sizeof sa;
  if (getpeername(s, (sockaddr*)&sa, &len) != 0) return "";
  char buf[32] = {};
  inet_ntop(AF_INET, &sa.sin_addr, buf, sizeof buf);
  return std::string(buf) + ":" + std::to_string(ntohs(sa.sin_port));
}

// A free port nobody listens on (bound once, then released).
unsigned ClosedPort() {
  Listener l;
  return l.port;
}

TEST(TcpConnect, HostFormsThatReachTheLocalListener) {
  Listener l;
  ASSERT_NE(l.s, INVALID_SOCKET);
  const std::string want = "127.0.0.1:" + std::to_string(l.port);
  // suffixes, leading zeros read as decimal (not octal), spaces and trailing
  // controls, and a name with a suffix
  for (const char* host :
       {"127.0.0.1", "127.0.0.1#3", " 0127.000.0.01#5", "127.0.0.1\r\n", "localhost#2", "localhost"}) {
    SOCKET s = NewSocket();
    EXPECT_TRUE(TcpConnect(s, host, l.port)) << host;
    EXPECT_EQ(PeerOf(s), want) << host;
    SOCKET a = l.Accept();
    EXPECT_NE(a, INVALID_SOCKET) << host;
    closesocket(a);
    closesocket(s);
  }
}

TEST(TcpConnect, FailuresLeaveTheSocketToTheCaller) {
  unsigned port = ClosedPort();
  for (const char* host : {"127.0.0.1", "127.0.0.256", "", "no-such-host.invalid#2", "a#b"}) {
    SOCKET s = NewSocket();
    EXPECT_FALSE(TcpConnect(s, host, port)) << host;
    // still a live socket the caller can close
    int type = 0, len = sizeof type;
    EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_TYPE, (char*)&type, &len), 0) << host;
    EXPECT_EQ(closesocket(s), 0) << host;
  }
}

TEST(TcpConnect, EmptyHostIsTheNullAddressAndFailsEvenWithAListener) {
  Listener any("0.0.0.0");
  ASSERT_NE(any.s, INVALID_SOCKET);
  SOCKET s = NewSocket();
  EXPECT_FALSE(TcpConnect(s, "", any.port));
  EXPECT_FALSE(TcpConnect(s, "0.0.0.0#2", any.port));
  closesocket(s);
}

TEST(TcpConnect, KeepsTheLocalPortTheCallerBound) {
  Listener l;
  Listener probe;  // find a free local port, then give it back
  unsigned local = probe.port;
  closesocket(probe.s);
  probe.s = INVALID_SOCKET;
  SOCKET s = NewSocket();
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((u_short)local);
  ASSERT_EQ(bind(s, (sockaddr*)&sa, sizeof sa), 0);
  ASSERT_TRUE(TcpConnect(s, "127.0.0.1", l.port));
  SOCKET a = l.Accept();
  EXPECT_EQ(PeerOf(a), "127.0.0.1:" + std::to_string(local));
  closesocket(a);
  closesocket(s);
}

TEST(TcpConnectAddresses, OnlyTheSecondAnswersWhateverTheStart) {
  Listener second("127.0.0.3");
  ASSERT_NE(second.s, INVALID_SOCKET);
  const std::vector<uint32_t> three = {Addr("127.0.0.2"), Addr("127.0.0.3"), Addr("127.0.0.4")};
  for (uint64_t start : {0ull, 1ull, 2ull, 3ull, 1000000007ull}) {
    SOCKET s = NewSocket();
    EXPECT_TRUE(TcpConnectAddresses(s, three, second.port, start)) << start;
    EXPECT_EQ(PeerOf(s), "127.0.0.3:" + std::to_string(second.port)) << start;
    SOCKET a = second.Accept();
    closesocket(a);
    closesocket(s);
  }
}

TEST(TcpConnectAddresses, EveryAddressRefusedOrNoneAtAll) {
  unsigned port = ClosedPort();
  SOCKET s = NewSocket();
  EXPECT_FALSE(TcpConnectAddresses(s, {Addr("127.0.0.2"), Addr("127.0.0.3")}, port, 1));
  EXPECT_FALSE(TcpConnectAddresses(s, {}, port, 0));
  closesocket(s);
}

// Sleeps advance only this clock's time, with a short real pause so that a
// peer thread gets to run.
class StepClock : public tarvex::FakeClock {
 public:
  explicit StepClock(DWORD realMs) : realMs_(realMs) {}
  void SleepMs(uint32_t ms) override {
    FakeClock::SleepMs(ms);
    Sleep(realMs_);
  }

 private:
  DWORD realMs_;
};

struct ClockInstall {
  explicit ClockInstall(tarvex::Clock* c) { tarvex::SetClock(c); }
  ~ClockInstall() { tarvex::SetClock(nullptr); }
};

// A connected pair: client (ours) and the accepted server side.
struct Pair {
  Listener l;
  SOCKET client = NewSocket();
  SOCKET server = INVALID_SOCKET;
  Pair() {
    if (TcpConnect(client, "127.0.0.1", l.port)) server = l.Accept();
  }
  ~Pair() {
    if (server != INVALID_SOCKET) closesocket(server);
  }
};

bool IsSocket(SOCKET s) {
  int type = 0, len = sizeof type;
  return getsockopt(s, SOL_SOCKET, SO_TYPE, (char*)&type, &len) == 0;
}

TEST(GracefulClose, PeerThatClosesAfterOurShutdownReleasesAtOnce) {
  StepClock clock(1);
  ClockInstall install(&clock);
  Pair p;
  ASSERT_NE(p.server, INVALID_SOCKET);
  std::atomic<int> sawEnd{-1};
  std::thread server([&] {
    // what the server still has to say, then it closes on our end of file
    send(p.server, "bye\r\n", 5, 0);
    char buf[64];
    int n;
    while ((n = recv(p.server, buf, sizeof buf, 0)) > 0) {
    }
    sawEnd = n;
    closesocket(p.server);
    p.server = INVALID_SOCKET;
  });
  const uint64_t before = clock.NowMs();
  GracefulClose(p.client);
  server.join();
  EXPECT_EQ(sawEnd.load(), 0) << "the server must see our shutdown as end of file";
  EXPECT_LT(clock.NowMs() - before, 10000u) << "released when the server closed, not by the time bound";
  EXPECT_FALSE(IsSocket(p.client));
}

TEST(GracefulClose, PeerThatStaysOpenHoldsTheCallerSixtySeconds) {
  StepClock clock(0);
  ClockInstall install(&clock);
  Pair p;
  ASSERT_NE(p.server, INVALID_SOCKET);
  const uint64_t before = clock.NowMs();
  GracefulClose(p.client);
  uint64_t held = clock.NowMs() - before;
  EXPECT_GE(held, tarvex::kCloseDrainMs);
  EXPECT_LT(held, tarvex::kCloseDrainMs + 5200);
  EXPECT_FALSE(IsSocket(p.client));
  // the server saw our shutdown but nothing else
  char c;
  EXPECT_EQ(recv(p.server, &c, 1, 0), 0);
}

TEST(GracefulClose, PeerThatKeepsTalkingIsDrainedUntilTheBound) {
  StepClock clock(0);
  ClockInstall install(&clock);
  Pair p;
  ASSERT_NE(p.server, INVALID_SOCKET);
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  std::thread chatter([&] {
    std::string chunk(700, 'x');
    while (!stop && send(p.server, chunk.data(), (int)chunk.size(), 0) > 0) {
      sent += 1;
      Sleep(1);
    }
  });
  const uint64_t before = clock.NowMs();
  GracefulClose(p.client);
  uint64_t held = clock.NowMs() - before;
  stop = true;
  chatter.join();
  EXPECT_GE(held, tarvex::kCloseDrainMs);
  EXPECT_LT(held, tarvex::kCloseDrainMs + 5200);
  EXPECT_GT(sent.load(), 0);
  EXPECT_FALSE(IsSocket(p.client));
}

TEST(GracefulClose, UnconnectedSocketIsJustClosed) {
  StepClock clock(0);
  ClockInstall install(&clock);
  SOCKET s = NewSocket();
  const uint64_t before = clock.NowMs();
  GracefulClose(s);
  EXPECT_EQ(clock.NowMs(), before);
  EXPECT_FALSE(IsSocket(s));
}
}  // namespace
