// The TAPI path of the modem open: a scripted line-device table (Wine's TAPI
// has no line devices), then Wine's own TAPI with the recovery through the
// registry's modem class, and FindModemPort against the prefix's registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modem/modem_port.h"
#include "modem/modem_test.h"
#include "modem/tapi_seam.h"
#include "tests/support/fast_clock.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"

namespace {
using namespace tarvex;
using namespace tarvex::modem;
using test::FastClock;
using test::MessageBoxRecorder;
using test::ModemSim;

constexpr LONG kErr = (LONG)0x80000048;  // LINEERR_INVALPARAM

struct FakeDevice {
  std::string name;
  DWORD media = LINEMEDIAMODE_DATAMODEM;
  DWORD needed = 1276;         // caps size the device needs
  DWORD tooSmallBelow = 0;     // sizes below this get LINEERR_STRUCTURETOOSMALL
  LONG negotiateErr = 0, openErr = 0, makeCallErr = 0, callIdErr = 0;
  std::string portName;        // "comm/datamodem/portname"; "" fails
};

struct FakeTapi {
  LONG initErr = 0;
  std::vector<FakeDevice> devices;
  bool signal = true;
  HANDLE event = nullptr;
  HANDLE modem = INVALID_HANDLE_VALUE;  // handed out for "comm/datamodem"
  std::vector<std::string> log;
  std::vector<DWORD> capsSizes;
  DWORD initOptions = 0;
  std::string appName;
} g;

LONG WINAPI FInit(LPHLINEAPP app, HINSTANCE, LINECALLBACK, LPCSTR name, LPDWORD devs, LPDWORD, LPLINEINITIALIZEEXPARAMS p) {
  g.log.push_back("init");
  g.appName = name ? name : "";
  g.initOptions = p->dwOptions;
  if (g.initErr) return g.initErr;
  *app = 0x77;
  *devs = (DWORD)g.devices.size();
  if (!g.event) g.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (g.signal) SetEvent(g.event);
  p->Handles.hEvent = g.event;
  return 0;
}
LONG WINAPI FNegotiate(HLINEAPP, DWORD dev, DWORD, DWORD, LPDWORD ver, LPLINEEXTENSIONID) {
  *ver = 0x00020001;
  return g.devices[dev].negotiateErr;
}
LONG WINAPI FCaps(HLINEAPP, DWORD dev, DWORD, DWORD, LPLINEDEVCAPS caps) {
  const FakeDevice& d = g.devices[dev];
  if (d.name == "My Modem (growing)") g.capsSizes.push_back(caps->dwTotalSize);
  if (caps->dwTotalSize < d.tooSmallBelow) return (LONG)LINEERR_STRUCTURETOOSMALL;
  caps->dwNeededSize = d.needed;
  caps->dwMediaModes = d.media;
  if (caps->dwTotalSize < d.needed) return 0;
  DWORD off = sizeof(LINEDEVCAPS);
  memcpy(reinterpret_cast<char*>(caps) + off, d.name.c_str(), d.name.size() + 1);
  caps->dwLineNameOffset = off;
  caps->dwLineNameSize = (DWORD)d.name.size() + 1;
  caps->dwUsedSize = off + caps->dwLineNameSize;
  return 0;
}
LONG WINAPI FOpen(HLINEAPP, DWORD dev, LPHLINE line, DWORD, DWORD, DWORD_PTR, DWORD priv, DWORD media, LPLINECALLPARAMS) {
  g.log.push_back("open " + std::to_string(dev));
  EXPECT_EQ(priv, (DWORD)LINECALLPRIVILEGE_OWNER);
  EXPECT_EQ(media, (DWORD)LINEMEDIAMODE_DATAMODEM);
  if (g.devices[dev].openErr) return g.devices[dev].openErr;
  *line = 0x100 + dev;
  return 0;
}
LONG WINAPI FGetId(HLINE line, DWORD, HCALL call, DWORD select, LPVARSTRING vs, LPCSTR cls) {
  std::string c = cls;
  if (select == LINECALLSELECT_LINE && c == "comm/datamodem/portname") {
    const FakeDevice& d = g.devices[line - 0x100];
    if (d.portName.empty()) return kErr;
    vs->dwStringOffset = sizeof(VARSTRING);
    vs->dwStringSize = (DWORD)d.portName.size() + 1;
    memcpy(reinterpret_cast<char*>(vs) + vs->dwStringOffset, d.portName.c_str(), d.portName.size() + 1);
    return 0;
  }
  if (select == LINECALLSELECT_CALL && c == "comm/datamodem") {
    g.log.push_back("id call " + std::to_string(call - 0x200));
    const FakeDevice& d = g.devices[call - 0x200];
    if (d.callIdErr) return d.callIdErr;
    vs->dwStringOffset = sizeof(VARSTRING);
    vs->dwStringSize = sizeof(HANDLE) + 2;
    memcpy(reinterpret_cast<char*>(vs) + vs->dwStringOffset, &g.modem, sizeof(HANDLE));
    return 0;
  }
  return kErr;
}
LONG WINAPI FMakeCall(HLINE line, LPHCALL call, LPCSTR dest, DWORD country, LPLINECALLPARAMS p) {
  g.log.push_back("call " + std::to_string(line - 0x100));
  EXPECT_EQ(dest, nullptr);
  EXPECT_EQ(country, 0u);
  EXPECT_EQ(p->dwBearerMode, (DWORD)LINEBEARERMODE_PASSTHROUGH);
  EXPECT_EQ(p->dwMediaMode, (DWORD)LINEMEDIAMODE_DATAMODEM);
  const FakeDevice& d = g.devices[line - 0x100];
  if (d.makeCallErr) return d.makeCallErr;
  *call = 0x200 + (line - 0x100);
  return 1;
}
LONG WINAPI FClose(HLINE line) {
  g.log.push_back("close " + std::to_string(line));
  return 0;
}
LONG WINAPI FShutdown(HLINEAPP app) {
  g.log.push_back("shutdown " + std::to_string(app));
  return 0;
}
const TapiCalls kFake = {FInit, FNegotiate, FCaps, FOpen, FGetId, FMakeCall, FClose, FShutdown};

class ModemTapi : public testing::Test {
 protected:
  void SetUp() override {
    if (g.event) CloseHandle(g.event);
    g = FakeTapi();
    SetTapiCalls(&kFake);
  }
  void TearDown() override { SetTapiCalls(nullptr); }
};

std::vector<std::string> Texts(const MessageBoxRecorder& boxes) {
  std::vector<std::string> out;
  for (const auto& c : boxes.calls) out.push_back(c.text);
  return out;
}

HANDLE OpenSimPort(unsigned port) {
  std::string device = "\\\\.\\COM" + std::to_string(port);
  HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                         nullptr);
  DCB dcb = {};
  dcb.DCBlength = sizeof dcb;
  GetCommState(h, &dcb);
  BuildCommDCBA("baud=9600 parity=N data=8 stop=1", &dcb);
  SetCommState(h, &dcb);
  return h;
}

TEST_F(ModemTapi, MatchingDataModemIsTestedThroughItsHandle) {
  FastClock clock;
  ModemSim sim({.port = 31, .speed = 9600, .echo = false});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  g.devices = {{.name = "My Modem", .media = LINEMEDIAMODE_G3FAX},
               {.name = "Other Modem"},
               {.name = "My Modem (growing)", .needed = 2500, .tooSmallBelow = 1800},
               {.name = "my modem", .portName = "COM31"}};
  g.modem = OpenSimPort(31);
  ASSERT_NE(g.modem, INVALID_HANDLE_VALUE);
  MessageBoxRecorder boxes;
  EXPECT_TRUE(TestModem(nullptr, "My Modem", ""));
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Modem successfully tested!"});
  EXPECT_EQ(g.log, (std::vector<std::string>{"init", "open 3", "call 3", "id call 3", "close 259", "shutdown 119"}));
  EXPECT_EQ(g.initOptions, (DWORD)LINEINITIALIZEEXOPTION_USEEVENT);
  EXPECT_EQ(g.appName, "Tarvex SMS/MMS Gateway v2012.11.30");
  // 1276 too small, +1024 still short of the 2500 the device names, then 2500
  EXPECT_EQ(g.capsSizes, (std::vector<DWORD>{1276, 2300, 2500}));
  std::vector<std::string> heard = sim.Heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "AT+CMGS=86"), heard.end());
  // the test closed the data-modem handle it was given
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(g.modem, &flags));
}

TEST_F(ModemTapi, FailedTestStillReleasesTheLine) {
  FastClock clock;
  ModemSim sim({.port = 33, .speed = 9600, .echo = false, .cmgs = "error"});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  g.devices = {{.name = "GSM Terminal", .portName = "COM33"}};
  g.modem = OpenSimPort(33);
  ASSERT_NE(g.modem, INVALID_HANDLE_VALUE);
  MessageBoxRecorder boxes;
  EXPECT_FALSE(TestModem(nullptr, "gsm terminal", ""));
  EXPECT_EQ(Texts(boxes),
            std::vector<std::string>{"Modem does not properly support command for sending SMS (AT+CMGS - PDU mode)"});
  EXPECT_EQ(g.log, (std::vector<std::string>{"init", "open 0", "call 0", "id call 0", "close 256", "shutdown 119"}));
}

TEST_F(ModemTapi, LineFailures) {
  struct Case {
    const char* what;
    FakeDevice device;
    std::vector<std::string> boxes;
    std::vector<std::string> log;
  } cases[] = {
      {"lineOpen fails",
       {.name = "M", .openErr = kErr},
       {"Unable to initialize modem:  Error 80000048 from lineOpen"},
       {"init", "open 0", "shutdown 119"}},
      {"lineMakeCall fails",
       {.name = "M", .makeCallErr = kErr},
       {"Unable to initialize modem:  Error 80000048 from lineMakeCall"},
       {"init", "open 0", "call 0", "close 256", "shutdown 119"}},
      {"lineGetID of the call fails",
       {.name = "M", .callIdErr = kErr},
       {"Unable to initialize modem:  Error 80000048 from lineGetID"},
       {"init", "open 0", "call 0", "id call 0", "close 256", "shutdown 119"}},
      {"version not agreed", {.name = "M", .negotiateErr = kErr}, {}, {"init", "shutdown 119"}},
      {"not a data modem", {.name = "M", .media = LINEMEDIAMODE_G3FAX}, {}, {"init", "shutdown 119"}},
      // a port is known from the line: the failure is not shown, the recovery
      // follows (and cannot open the port)
      {"port known: message suppressed, recovery",
       {.name = "M", .makeCallErr = kErr, .portName = "COM38"},
       {"Unable to access modem at COM38: -- Error 2 -- "},
       {"init", "open 0", "call 0", "close 256", "shutdown 119"}},
  };
  for (const Case& c : cases) {
    g.log.clear();
    g.devices = {c.device};
    MessageBoxRecorder boxes;
    HLINEAPP app = 5;
    HLINE line = 5;
    EXPECT_EQ(OpenModem("M", &app, &line), INVALID_HANDLE_VALUE) << c.what;
    EXPECT_EQ(app, 0u) << c.what;
    EXPECT_EQ(line, 0u) << c.what;
    std::vector<std::string> texts = Texts(boxes);
    ASSERT_EQ(texts.size(), c.boxes.size()) << c.what << testing::PrintToString(texts);
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.boxes[i], 0), 0u) << c.what << texts[i];
    EXPECT_EQ(g.log, c.log) << c.what;
  }
}

TEST_F(ModemTapi, InitializeFailureEndsAtOnce) {
  g.initErr = kErr;
  MessageBoxRecorder boxes;
  HLINEAPP app = 0;
  HLINE line = 0;
  EXPECT_EQ(OpenModem("M", &app, &line), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Unable to initialize TAPI:  Error 80000048 from lineInitialize"});
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONERROR | MB_SETFOREGROUND));
  EXPECT_EQ(g.log, std::vector<std::string>{"init"});
}

TEST_F(ModemTapi, CallReplyNeverSignalledWaitsSixtySeconds) {
  FastClock clock(400);
  g.signal = false;
  g.devices = {{.name = "M"}};
  g.modem = CreateEventA(nullptr, TRUE, FALSE, nullptr);  // any handle will do here
  HLINEAPP app = 0;
  HLINE line = 0;
  uint64_t start = clock.NowMs();
  HANDLE h = OpenModem("M", &app, &line);
  EXPECT_EQ(h, g.modem);
  EXPECT_GE(clock.NowMs() - start, 60000u);
  EXPECT_EQ(app, 0x77u);
  EXPECT_EQ(line, 0x100u);
  CloseHandle(g.modem);
}

class ModemRegistry : public testing::Test {
 protected:
  static constexpr const char* kClass =
      "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";
  void SetUp() override {
    HKEY cls;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kClass, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &cls, nullptr), 0);
    RegSetValueExA(cls, "Class", 0, REG_SZ, (const BYTE*)"Modem", 6);
    Add(cls, "0000", "Sim Modem 32", "COM32");
    Add(cls, "0001", "No Port Modem", nullptr);
    Add(cls, "0002", "Empty Port Modem", "");
    RegCloseKey(cls);
  }
  void TearDown() override { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClass); }
  static void Add(HKEY cls, const char* sub, const char* name, const char* port) {
    HKEY k;
    RegCreateKeyExA(cls, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegSetValueExA(k, "FriendlyName", 0, REG_SZ, (const BYTE*)name, (DWORD)strlen(name) + 1);
    if (port) RegSetValueExA(k, "AttachedTo", 0, REG_SZ, (const BYTE*)port, (DWORD)strlen(port) + 1);
    RegCloseKey(k);
  }
};

TEST_F(ModemRegistry, FindModemPort) {
  struct Case {
    const char* name;
    bool found;
    const char* port;
  } cases[] = {{"Sim Modem 32", true, "COM32"}, {"SIM MODEM 32", true, "COM32"}, {"No Port Modem", false, ""},
               {"Empty Port Modem", false, ""}, {"Sim Modem", false, ""}};
  for (const Case& c : cases) {
    std::string port;
    EXPECT_EQ(FindModemPort(c.name, &port), c.found) << c.name;
    EXPECT_EQ(port, c.port) << c.name;
  }
}

TEST_F(ModemRegistry, WineTapiHasNoDevicesSoTheRegistryPortIsRecovered) {
  SetTapiCalls(nullptr);
  FastClock clock;
  ModemSim sim({.port = 32, .speed = 9600});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  MessageBoxRecorder boxes;
  HLINEAPP app = 0;
  HLINE line = 0;
  EXPECT_EQ(OpenModem("Sim Modem 32", &app, &line), INVALID_HANDLE_VALUE);
  EXPECT_EQ(app, 0u);
  // the recovery found 9600 twice (before and after its one reset); the
  // second TAPI pass finds no device again and ends without a third
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Initialised modem at 9600 bps", "Initialised modem at 9600 bps"}));
  std::vector<std::string> heard = sim.Heard();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "AT+CFUN=1,1"), 1);
  EXPECT_EQ(std::count(clock.sleeps.begin(), clock.sleeps.end(), 15000u), 1);

  // A name without the colon is no direct name: TAPI, no registry entry, no recovery.
  MessageBoxRecorder more;
  size_t before = sim.Commands().size();
  EXPECT_EQ(OpenModem("COM32", &app, &line), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(more.calls.empty()) << testing::PrintToString(Texts(more));
  EXPECT_EQ(sim.Commands().size(), before);
}
}  // namespace
