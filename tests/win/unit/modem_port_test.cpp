// The modem port layer against the modem simulator on a real COM port
// (Wine's serial driver over a pty), and the TAPI path through a scripted
// line-device table and through Wine's own TAPI.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win/config.h"
#include "modem/at_answer.h"
#include "modem/modem_port.h"
#include "modem/modem_test.h"
#include "modem/tapi_seam.h"
#include "tests/support/fast_clock.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/unix_process.h"
#include "tests/support/winsock_env.h"

namespace {
using namespace tarvex;
using namespace tarvex::modem;
using test::FastClock;
using test::MessageBoxRecorder;
using test::ModemSim;
using test::ModemSimOptions;

const char kOk[] = "\r\nOK\r\n";

struct Sent {
  std::string cmd;
  unsigned speed;
  bool operator==(const Sent& o) const { return cmd == o.cmd && speed == o.speed; }
};
std::ostream& operator<<(std::ostream& os, const Sent& s) { return os << "{\"" << s.cmd << "\"," << s.speed << "}"; }

std::vector<Sent> SentWithSpeed(const ModemSim& sim) {
  std::vector<Sent> out;
  for (const auto& c : sim.Commands()) out.push_back({c.cmd, c.speed});
  return out;
}

std::vector<std::string> Texts(const MessageBoxRecorder& boxes) {
  std::vector<std::string> out;
  for (const auto& c : boxes.calls) out.push_back(c.text);
  return out;
}

// Ports above 9 open only in their "\\.\COMn" form.
HANDLE OpenRaw(const std::string& port) {
  std::string device = "\\\\.\\" + port.substr(0, port.size() - 1);
  return CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                     nullptr);
}

void SetSpeed(HANDLE h, unsigned rate) {
  DCB dcb = {};
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(GetCommState(h, &dcb));
  ASSERT_TRUE(BuildCommDCBA(("baud=" + std::to_string(rate) + " parity=N data=8 stop=1").c_str(), &dcb));
  ASSERT_TRUE(SetCommState(h, &dcb));
}

TEST(ModemPort, FindsTheSpeedTheModemAnswersAt) {
  FastClock clock;
  ModemSim sim({.port = 21, .speed = 9600});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  // The name itself is refused (as Windows does above COM9): the open below
  // goes through "\\.\COM21".
  HANDLE plain = CreateFileA(sim.PortName().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
  EXPECT_EQ(plain, INVALID_HANDLE_VALUE);
  if (plain != INVALID_HANDLE_VALUE) CloseHandle(plain);
  MessageBoxRecorder boxes;
  HLINEAPP app = 1;
  HLINE line = 1;
  HANDLE h = OpenModem(sim.PortName(), &app, &line);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << testing::PrintToString(Texts(boxes));
  EXPECT_EQ(app, 0u);
  EXPECT_EQ(line, 0u);
  CloseModem(h);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Initialised modem at 9600 bps"});
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(boxes.calls[0].owner, nullptr);
  std::vector<Sent> expected;
  for (unsigned rate : {115200u, 57600u, 38400u, 19200u, 9600u}) {
    expected.push_back({"", rate});
    expected.push_back({"ATE0V1", rate});
  }
  EXPECT_EQ(SentWithSpeed(sim), expected);
}

TEST(ModemPort, SilentModemIsRecoveredOnceThenGivenUp) {
  // Answers ATE0V1 only the third time it is heard: not on the first pass,
  // and on the recovery's second try at 115200 (after a hang-up).
  FastClock clock;
  ModemSim sim({.port = 22, .speed = 115200, .answers = {{"ATE0V1", {"", "", kOk, ""}}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  MessageBoxRecorder boxes;
  HLINEAPP app = 0;
  HLINE line = 0;
  EXPECT_EQ(OpenModem(sim.PortName(), &app, &line), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Initialised modem at 115200 bps"});
  EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 15000u), 1);

  std::vector<std::string> heard = sim.Heard();
  std::vector<std::string> expected = {
      // first pass: only 115200 is heard
      "", "ATE0V1",
      // recovery: 115200, hang-up, 115200 answers; one reset
      "", "ATE0V1", "+++ATH0", "", "ATE0V1", "AT+CFUN=?", "AT+CFUN=1,1",
      // after the pause: 115200, hang-up, 115200, then only other speeds
      "", "ATE0V1", "+++ATH0", "", "ATE0V1",
      // the one retry of the open
      "", "ATE0V1"};
  EXPECT_EQ(heard, expected);
  // the search of the recovery's second pass goes down to 9600 with hang-ups between
  std::vector<unsigned> hangUpSpeeds;
  for (const auto& c : sim.Commands())
    if (c.cmd == "+++ATH0") hangUpSpeeds.push_back(c.speed);
  EXPECT_EQ(hangUpSpeeds, (std::vector<unsigned>{115200, 115200, 57600, 38400, 19200, 9600}));
}

TEST(ModemPort, ModemThatNeverAnswersIsNotRetried) {
  FastClock clock;
  ModemSim sim({.port = 23, .speed = 0, .answers = {{"ATE0V1", {""}}, {"", {""}}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  MessageBoxRecorder boxes;
  HLINEAPP app = 0;
  HLINE line = 0;
  EXPECT_EQ(OpenModem(sim.PortName(), &app, &line), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(boxes.calls.empty()) << testing::PrintToString(Texts(boxes));
  EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 15000u), 0);
  size_t ate = 0;
  for (const auto& c : sim.Commands()) ate += c.cmd == "ATE0V1";
  EXPECT_EQ(ate, 6u + 10u);  // six speeds, then the recovery's ten tries; no retry
}

TEST(ModemPort, ResponseReaderEndsAtAFinalResultCode) {
  SetClock(nullptr);  // real time: the point is that nothing waits for the time-out
  ModemSim sim({.port = 24,
                .speed = 0,
                .echo = false,
                .answers = {{"AT+E", {"\r\n+CME ERROR: 10\r\n"}}, {"AT+O", {"\r\n+X: 1\r\nOK\r\n"}}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  HANDLE h = OpenRaw(sim.PortName());
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetSpeed(h, 9600);
  ASSERT_TRUE(SetTestTimeouts(h));
  for (const char* cmd : {"AT+E\r", "AT+O\r"}) {
    char buf[kResponseBufferSize];
    ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(SendCommand(h, cmd));
    DWORD n = ReadResponse(h, buf, sizeof buf, 30);
    EXPECT_LT(GetTickCount64() - start, 10000u) << cmd;
    EXPECT_GT(n, 0u) << cmd;
    EXPECT_EQ(std::string(buf), std::string(cmd) == "AT+E\r" ? "\r\n+CME ERROR: 10\r\n" : "\r\n+X: 1\r\nOK\r\n");
  }
  CloseHandle(h);
}

TEST(ModemPort, OkAtTheVeryStartIsNoFinalResult) {
  FastClock clock;
  ModemSim sim({.port = 25, .speed = 0, .echo = false, .answers = {{"AT", {"OK\r\n"}}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  HANDLE h = OpenRaw(sim.PortName());
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetSpeed(h, 9600);
  ASSERT_TRUE(SetTestTimeouts(h));
  char buf[kResponseBufferSize];
  uint64_t start = clock.NowMs();
  ASSERT_TRUE(SendCommand(h, "AT\r"));
  DWORD n = ReadResponse(h, buf, sizeof buf, 5);
  EXPECT_EQ(std::string(buf, n), "OK\r\n");
  EXPECT_FALSE(IsOk(buf));
  EXPECT_GE(clock.NowMs() - start, 5000u);  // read on until the deadline
  CloseHandle(h);
}

TEST(ModemPort, SimpleReaderReturnsTheFirstChunk) {
  SetClock(nullptr);
  ModemSim sim({.port = 26, .speed = 0, .echo = true, .answerDelayMs = 700});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  HANDLE h = OpenRaw(sim.PortName());
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetSpeed(h, 9600);
  ASSERT_TRUE(SetTestTimeouts(h));
  struct Mode {
    bool old;
    const char* expected;
  } modes[] = {{true, "AT\r"}, {false, "AT\r\r\nOK\r\n"}};
  for (const Mode& m : modes) {
    App().oldModemHandler = m.old;
    char buf[kResponseBufferSize];
    ASSERT_TRUE(SendCommand(h, "AT\r"));
    DWORD n = ReadResponse(h, buf, sizeof buf, 5);
    EXPECT_EQ(std::string(buf, n), m.expected) << "OldModemHandler " << m.old;
    if (m.old) {
      Sleep(1200);  // the answer the simple reader left behind
      EXPECT_EQ(DrainInput(h), 6u);
    }
  }
  App().oldModemHandler = false;
  CloseHandle(h);
}

TEST(ModemPort, PortThatCannotBeOpened) {
  FastClock clock;
  MessageBoxRecorder boxes;
  HLINEAPP app = 0;
  HLINE line = 0;
  EXPECT_EQ(OpenModem("COM39:", &app, &line), INVALID_HANDLE_VALUE);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Unable to access modem at COM39: -- Error 2 -- ", 0), 0u) << boxes.calls[0].text;
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONERROR | MB_SETFOREGROUND));
  EXPECT_EQ(boxes.calls[0].owner, nullptr);
}

TEST(ModemPort, AccessDeniedNamesAnotherApplication) {
  // Wine's serial driver opens a port a second time, where Windows refuses
  // it with error 5; a COM name linked to a directory fails with error 5.
  FastClock clock;
  std::string link = test::DosDevicesDir() + "/com28";
  test::UnixProcess ln;
  ASSERT_TRUE(ln.Start("rm -f '" + link + "' && ln -s /tmp '" + link + "'", "C:\\", 10));
  ASSERT_TRUE(ln.WaitExit(10000));
  MessageBoxRecorder boxes;
  HLINEAPP app = 0;
  HLINE line = 0;
  EXPECT_EQ(OpenModem("COM28:", &app, &line), INVALID_HANDLE_VALUE);
  test::UnixProcess rm;
  rm.Start("rm -f '" + link + "'", "C:\\", 10);
  rm.WaitExit(10000);
  ASSERT_EQ(boxes.calls.size(), 1u);
  const std::string& text = boxes.calls[0].text;
  EXPECT_EQ(text.rfind("Unable to access modem at COM28: -- Error 5 -- ", 0), 0u) << text;
  const std::string tail = "\r\nAnother application is already using this device.";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONERROR | MB_SETFOREGROUND));
}
TEST(ModemPort, SocketModemIsWrittenByteByByte) {
  // An IP modem's handle is a socket: once the socket-mode flag is set, each
  // write checks for one and sends byte by byte; reads go the same way as
  // on a serial port.
  FastClock clock;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  int len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  SOCKET modem = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(connect(modem, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  SOCKET peer = accept(listener, nullptr, nullptr);
  ASSERT_NE(peer, INVALID_SOCKET);
  closesocket(listener);

  SetSocketMode();
  EXPECT_TRUE(SocketMode());
  const std::string command("AT+CSQ\r\0\xff", 9);  // bytes with an explicit length, a 0 among them
  ASSERT_TRUE(SendCommand((HANDLE)modem, command));
  std::string got;
  char buf[64];
  while (got.size() < command.size()) {
    int n = recv(peer, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    got.append(buf, (size_t)n);
  }
  EXPECT_EQ(got, command);

  const std::string reply = "\r\n+CSQ: 20,0\r\n\r\nOK\r\n";
  ASSERT_EQ(send(peer, reply.data(), (int)reply.size(), 0), (int)reply.size());
  char answer[kResponseBufferSize];
  DWORD n = ReadResponse((HANDLE)modem, answer, sizeof answer, 5);
  EXPECT_EQ(std::string(answer, n), reply);

  CloseModem((HANDLE)modem);
  EXPECT_EQ(recv(peer, buf, sizeof buf, 0), 0);  // the modem's side is closed
  closesocket(peer);
}
}  // namespace
