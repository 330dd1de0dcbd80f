// The modem test (TestModem) against the modem simulator on a real COM port.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modem/modem_test.h"
#include "tests/support/fast_clock.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"

namespace {
using namespace tarvex;
using test::FastClock;
using test::MessageBoxRecorder;
using test::ModemSim;
using test::ModemSimOptions;

template <class T, class U>
size_t Count(const std::vector<T>& v, const U& x) {
  return (size_t)std::count(v.begin(), v.end(), x);
}

TEST(ModemCheck, OutcomesAgainstTheSimulator) {
  struct Case {
    const char* what;
    ModemSimOptions sim;
    std::string pin;
    bool passes;
    std::string box;  // the test's own box (after "Initialised modem at ...")
    std::vector<std::string> heard, notHeard;
  } cases[] = {
      {"PIN accepted", {.pin = "1234"}, "1234", true, "Modem successfully tested!", {"AT+CPIN=\"1234\""}, {}},
      {"wrong PIN", {.pin = "1234"}, "9999", false, "Invalid PIN --\r\n\r\n\r\n+CME ERROR: 16\r\n", {"AT+CPIN=\"9999\""},
       {"AT+CSMS=0"}},
      {"empty PIN on a locked SIM", {.pin = "1234"}, "", false,
       "Modem does not properly support command for sending SMS (AT+CMGS - text mode)", {"AT+CMGF=1"}, {"AT+CPIN?"}},
      {"ready in lower case", {.readyText = "ready"}, "1234", true, "Modem successfully tested!", {"AT+CPIN?"},
       {"AT+CPIN=\"1234\""}},
      {"SMS service refused, radio on", {.csms = {{"0", "ERROR"}, {"128", "ERROR"}}}, "", true,
       "Modem successfully tested!", {"AT+CSMS=128"}, {"AT+CSMS?", "AT+COPS?"}},
      {"PDU send refused", {.cmgs = "error"}, "", false,
       "Modem does not properly support command for sending SMS (AT+CMGS - PDU mode)", {"AT+CMGS=86"}, {"AT+CMGF=1"}},
      {"text mode with a prompt", {.cmgf = {{"0", "ERROR"}}}, "", true, "Modem successfully tested!",
       {"AT+CMGF=1", "AT+CMGS=\"123456789\""}, {"AT+CMGS=86"}},
      {"silent after the send command", {.cmgs = "silent"}, "", true, "Modem successfully tested!", {"<ESC>"}, {}},
  };
  unsigned port = 40;
  for (Case& c : cases) {
    FastClock clock;
    c.sim.port = ++port;
    c.sim.speed = 115200;
    ModemSim sim(c.sim);
    ASSERT_TRUE(sim.Started()) << sim.Error();
    MessageBoxRecorder boxes;
    EXPECT_EQ(modem::TestModem(nullptr, sim.PortName(), c.pin), c.passes) << c.what;
    ASSERT_EQ(boxes.calls.size(), 2u) << c.what;
    EXPECT_EQ(boxes.calls[0].text, "Initialised modem at 115200 bps") << c.what;
    EXPECT_EQ(boxes.calls[1].text, c.box) << c.what;
    EXPECT_EQ(boxes.calls[1].type, UINT(MB_OK | (c.passes ? MB_ICONINFORMATION : MB_ICONERROR))) << c.what;
    std::vector<std::string> heard = sim.Heard();
    for (const std::string& h : c.heard) EXPECT_GE(Count(heard, h), 1u) << c.what << ": " << h;
    for (const std::string& h : c.notHeard) EXPECT_EQ(Count(heard, h), 0u) << c.what << ": " << h;
    if (c.passes) {
      // the pending message is cancelled, then the modem is asked once more
      ASSERT_GE(heard.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(heard.end() - 3, heard.end()),
                (std::vector<std::string>{"<ESC>", "", "AT"}))
          << c.what;
    }
  }
}

TEST(ModemCheck, RadioOffWaitsForTheNetworkAndTriesTheServiceEightTimes) {
  // The radio is off and the first AT+CFUN=1 is refused, so the radio is
  // still off when the SMS service is refused: the network wait (no operator
  // ever) and eight service attempts follow, and the test goes on.
  FastClock clock;
  ModemSim sim({.port = 50,
                .speed = 115200,
                .radio = 0,
                .csms = {{"0", "ERROR"}, {"128", "ERROR"}, {"?", "ERROR"}},
                .answers = {{"AT+CFUN=1", {"\r\nERROR\r\n", "\r\nOK\r\n"}}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  MessageBoxRecorder boxes;
  EXPECT_TRUE(modem::TestModem(nullptr, sim.PortName(), ""));
  std::vector<std::string> heard = sim.Heard();
  EXPECT_EQ(Count(heard, "AT+CSMS?"), 8u);
  EXPECT_EQ(Count(heard, "AT+CSMS=0"), 9u);
  EXPECT_EQ(Count(heard, "AT+COPS?"), 18u);
  EXPECT_EQ(Count(clock.sleeps, 5000u), 18u + 8u);
  ASSERT_FALSE(boxes.calls.empty());
  EXPECT_EQ(boxes.calls.back().text, "Modem successfully tested!");
}

TEST(ModemCheck, PortThatCannotBeOpenedShowsTwoBoxes) {
  FastClock clock;
  MessageBoxRecorder boxes;
  EXPECT_FALSE(modem::TestModem(nullptr, "COM59:", "1234"));
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Unable to access modem at COM59: -- Error 2 -- ", 0), 0u);
  EXPECT_EQ(boxes.calls[1].text, "Unable to access modem, ensure that it is powered on and passes diagnostic tests.");
  EXPECT_EQ(boxes.calls[1].type, UINT(MB_OK | MB_ICONERROR));
}
}  // namespace
