// IP modems from the SMSC page's Test: a scripted telnet terminal server
// (tools/peers/telnet_server.py) in front of a small AT modem, with its
// prompts, option negotiation and split commands; the bytes it received are
// checked as they went over the wire.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "modem/modem_dialogs.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/fast_clock.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/services.h"
#include "tests/support/smpp_peer.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_sheet.h"
#include "tests/support/unix_process.h"

namespace {
using namespace tarvex::test;

// Fixed loopback port of the scripted server; the ser2net test uses the next one.
constexpr unsigned short kPort = 24023;

// Reads a whole file as bytes; an unopened file gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Turns hex digit pairs into bytes, e.g. "ff0d" gives 0xFF 0x0D; a trailing odd digit is ignored.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back((char)std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Each int becomes one char, e.g. {255} gives the byte 0xFF.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back((char)b);
  return out;
}

struct Case {
  const char* what;
  std::string section;  // keys of the connection's section
  std::string script;   // the server's steps (JSON)
  std::vector<std::string> boxes;  // the first message texts, in order
  std::string wire;                // what the server received first ("" : not checked)
};

class IpModem : public ::testing::Test {
 protected:
  // Runs before every test: one-time process setup, the modem hook to the SMSC page, then the
  // registration is removed.
  void SetUp() override {
    PrepareOnce();
    tarvex::modem::ConnectToSmscPage();
    RemoveRegistration("TarvexSMS");
  }
  // Runs the page's Test on the one IP-modem entry; the message texts.
  std::vector<std::string> RunTest(const std::string& name, const std::string& section) {
    // One entry, Modem1, whose section holds the case's keys.
    WriteIni("[PELDOR]\r\nModem1=" + name + "\r\n[" + name + "]\r\n" + section);
    TestSheet sheet({{"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
    HWND page = sheet.Page(0);
    EXPECT_NE(page, nullptr);
    MessageBoxRecorder boxes;
    // Cancel is queued for up to four boxes so no box waits for input; every box text is still
    // recorded.
    for (int i = 0; i < 4; ++i) boxes.Answer(IDCANCEL);
    SendDlgItemMessageA(page, IDC_MODEMS_LIST, LB_SETCURSEL, 0, 0);
    Click(page, IDC_MODEMS_TEST);
    std::vector<std::string> texts;
    for (const auto& b : boxes.calls) texts.push_back(b.text);
    return texts;
  }
};

TEST_F(IpModem, TestThroughTheTerminalServer) {
  const std::string name = "IPModem - 127.0.0.1:" + std::to_string(kPort);
  const std::string doEcho = "\\u00ff\\u00fd\\u0001", willEcho = "\\u00ff\\u00fb\\u0001";
  const Case cases[] = {
      {"User name and Password prompts, DO ECHO, WILL ECHO, a split DO SGA, the CR LF > step; "
       "the script ends at the missing IPModemInitWaitFor2",
       "Username=u\r\nPassword=p\r\nIPModemInitWaitFor1=\\r\\n>\r\nIPModemInitSend1=go\\r\r\n"
       "IPModemInitWaitFor3=never\r\n",
       "[{\"send\":\"" + doEcho + willEcho + "User name: \"},{\"expect\":\"u\\r\\n\"},"
       "{\"send\":\"\\u00ff\"},{\"pause\":400},{\"send\":\"\\u00fd\\u0003Password: \"},{\"expect\":\"p\\r\\n\"},"
       "{\"send\":\"\\r\\n> \"},{\"expect\":\"go\\r\"}]",
       {"Modem successfully tested!"},
       Bytes({255, 253, 3, 255, 251, 3, 255, 252, 1}) + "u\r\n" + Bytes({255, 253, 3, 255, 251, 3, 255, 251, 3}) +
           "p\r\ngo\r"},
      {"lower-case login asked again with an empty Username",
       "",
       "[{\"send\":\"\\r\\nlogin: \"},{\"reprompt\":\"\\r\\nlogin: \"}]",
       {"IP Modem requires username for connection.\r\nEdit PELDOR.INI, and add Username= setting under [" + name +
            "] header.",
        "Unable to access modem, ensure that it is powered on and passes diagnostic tests."},
       ""},
      {"a password prompt in capitals is not the password prompt",
       "Username=u\r\nPassword=p\r\n",
       "[{\"send\":\"Login: \"},{\"expect\":\"u\\r\\n\"},{\"send\":\"PASSWORD: \"},{\"silence\":true}]",
       {"IP Modem connection failed, waiting for password prompt",
        "Unable to access modem, ensure that it is powered on and passes diagnostic tests."},
       "u\r\n"},
      {"a script prompt that never comes",
       "IPModemInitWaitFor1=ready\r\n",
       "[{\"send\":\"rea\"},{\"silence\":true}]",
       {"IP Modem connection failed, waiting for prompt:  ready",
        "Unable to access modem, ensure that it is powered on and passes diagnostic tests."},
       ""},
  };
  // Each case gets its own clock, folder, script and server process.
  for (const Case& c : cases) {
    FastClock clock;
    TempDir dir;
    dir.Write("script.json", c.script);
    // Converted to a Unix path because the Python server runs on the Unix side.
    std::string log = UnixPathOf(dir.File("received.hex"));
    UnixProcess peer;
    // exec replaces the shell with the server, so Stop ends the server itself.
    ASSERT_TRUE(peer.Start("exec python3 '" + std::string(TARVEX_SOURCE_DIR) + "/tools/peers/telnet_server.py' " +
                               std::to_string(kPort) + " '" + log + "' '" + UnixPathOf(dir.File("script.json")) + "'",
                           dir.path()))
        << c.what;
    ASSERT_TRUE(peer.WaitForOutput("listening", 20000)) << c.what << peer.Output();
    std::vector<std::string> texts = RunTest(name, c.section);
    // Further boxes may follow; only the case's leading texts are compared.
    ASSERT_GE(texts.size(), c.boxes.size()) << c.what << testing::PrintToString(texts);
    for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(texts[i], c.boxes[i]) << c.what;
    // The server is stopped before its log is read.
    peer.Stop();
    if (!c.wire.empty()) {
      std::string wire = FromHex(Slurp(dir.File("received.hex")));
      // Only the start of the received bytes is compared, so any later traffic is ignored.
      EXPECT_EQ(wire.substr(0, c.wire.size()), c.wire) << c.what << " " << testing::PrintToString(wire);
    }
  }
}

TEST_F(IpModem, ThroughSer2netToTheSimulatedModem) {
  // Debian's ser2net is a real terminal server with its own option
  // negotiation (WILL/DO SUPPRESS-GO-AHEAD, WILL ECHO, DONT ECHO, BINARY).
  FastClock clock;
  ModemSim sim({.port = 58, .speed = 9600});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  TempDir dir;
  const unsigned short port = kPort + 1;
  // The telnet accepter on kPort + 1 is wired to com58, the device the simulator serves, at 9600
  // 8N1 like the simulator.
  dir.Write("ser2net.yaml", "connection: &ipmodem\n  accepter: telnet(rfc2217=false),tcp,127.0.0.1," +
                                std::to_string(port) + "\n  connector: serialdev," + DosDevicesDir() +
                                "/com58,9600n81,local\n");
  UnixProcess ser2net;
  ASSERT_TRUE(ser2net.Start("exec ser2net -n -d -c '" + UnixPathOf(dir.File("ser2net.yaml")) + "' -P '" +
                                UnixPathOf(dir.File("ser2net.pid")) + "'",
                            dir.path()));
  // Waits until ser2net listens before the test connects.
  ASSERT_TRUE(WaitForListener(port, 20000)) << ser2net.Output();
  std::vector<std::string> texts = RunTest("IPModem - 127.0.0.1:" + std::to_string(port), "");
  EXPECT_EQ(texts, std::vector<std::string>{"Modem successfully tested!"}) << ser2net.Output();
  std::vector<std::string> heard = sim.Heard();
  // The simulated modem must have heard the echo command and the test message's send command.
  EXPECT_NE(std::find(heard.begin(), heard.end(), "ATE1"), heard.end()) << testing::PrintToString(heard);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "AT+CMGS=86"), heard.end()) << testing::PrintToString(heard);
}

TEST_F(IpModem, NameWithoutAPort) {
  // A name without ":port" fails parsing before any connection is tried.
  std::vector<std::string> texts = RunTest("IPModem - 127.0.0.1", "");
  ASSERT_GE(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Cannot parse port number for IP Modem - 127.0.0.1");
}
}  // namespace
