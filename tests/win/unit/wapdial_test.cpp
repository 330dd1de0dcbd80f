// WAPDIAL.DLL as the program binds it: modem sharing between threads and
// with the contract's own objects, the RAS functions on this system's RAS
// (Wine's is a stub: no entries, no dialling), the WSP client and the
// gateway check against kannel's WAP gateway, and the GPRS contexts against
// the modem simulator on a COM port.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contracts/bindings.h"
#include "contracts/loader.h"
#include "contracts/userstore.h"
#include "tests/support/cimd_peer.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fast_clock.h"
#include "tests/support/modem_sim.h"
#include "tests/support/services.h"
#include "tests/support/wap_gateway_peer.h"
#include "tests/support/winsock_env.h"

namespace {
using namespace tarvex::test;

// Wine's ntdll exports wine_get_version and Windows' does not. Tests use this to check answers
// that hold only on Wine.
bool OnWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

class WapDialTest : public testing::Test {
 protected:
  // Binds the library's exports into lib_ and separately loads the DLL again by name for two test
  // hooks. That second module handle is freed in TearDown.
  void SetUp() override {
    ASSERT_TRUE(tarvex::Bind(lib_)) << "WAPDIAL.DLL not bound";
    FARPROC p[2] = {};
    hooks_ = tarvex::BindLibrary("WAPDIAL.DLL", {"WapDialSetClock", "WapDialCheckGateway"}, p);
    ASSERT_NE(hooks_, nullptr);
    // The raw exports are cast to the __cdecl signatures they are called with, so these types must
    // match the DLL's hooks.
    setClock_ = reinterpret_cast<void(__cdecl*)(tarvex::Clock*)>(p[0]);
    checkGateway_ = reinterpret_cast<int(__cdecl*)(const char*)>(p[1]);
  }
  void TearDown() override {
    // The clock is cleared before freeing, so the library no longer points at a FakeClock that
    // lived on a finished test's stack.
    if (setClock_) setClock_(nullptr);
    if (hooks_) FreeLibrary(hooks_);
    tarvex::Unbind(lib_);
  }
  // Holds `modem` on a thread of its own (another owner, as the service is)
  // until `release` is set; with `yield` it lets go once ModemRequested says
  // someone waits.
  std::thread Holder(const std::string& modem, std::atomic<bool>& held, std::atomic<bool>& release, bool yield) {
    // The modem name is copied into the thread. held and release are references, so the caller
    // must keep them alive until join.
    return std::thread([this, modem, &held, &release, yield] {
      DWORD v = 0;
      // A wait of 0 means the holder does not wait. held reports whether it got the modem.
      UINT_PTR h = lib_.Allocate(modem.c_str(), 0, &v);
      held = h != 0;
      while (!release && !(yield && lib_.Requested(modem.c_str()))) Sleep(1);
      lib_.Release(h);
      held = false;
    });
  }
  tarvex::WapDial lib_;
  HMODULE hooks_ = nullptr;
  void(__cdecl* setClock_)(tarvex::Clock*) = nullptr;
  int(__cdecl* checkGateway_)(const char*) = nullptr;
};

TEST_F(WapDialTest, FreeModemIsReservedAtOnce) {
  tarvex::FakeClock clock;
  setClock_(&clock);
  DWORD value = 7;
  // 60 s is allowed, but a free modem is granted with no sleep on the fake clock. value is set to
  // 0, which the starting 7 shows is written.
  UINT_PTR h = lib_.Allocate("COM70:", 60, &value);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(clock.slept_, 0u);
  // Another thread counts as another owner, and "com70" names the same modem as "COM70:". It gets
  // 0 while h is held; its Release of 0 does nothing.
  auto otherOwnerGetsIt = [this] {
    std::atomic<bool> got{false};
    std::thread([this, &got] {
      UINT_PTR other = lib_.Allocate("com70", 0, nullptr);
      got = other != 0;
      lib_.Release(other);
    }).join();
    return got.load();
  };
  EXPECT_FALSE(otherOwnerGetsIt());  // reserved: nobody else has it
  lib_.Release(h);
  EXPECT_TRUE(otherOwnerGetsIt());  // given back
}

TEST_F(WapDialTest, ModemHeldForTheWholeWaitIsRefused) {
  std::atomic<bool> held{false}, release{false};
  std::thread holder = Holder("COM71:", held, release, false);
  while (!held) Sleep(1);
  tarvex::FakeClock clock;
  setClock_(&clock);
  // These are different spellings of COM71 with different waits. Each must be refused with value
  // 1, after waiting at least its full time and less than one extra second.
  struct Case {
    const char* name;  // spellings of the same modem
    int seconds;
  } cases[] = {{"COM71:", 60}, {"\\\\.\\com71\tPIN=1234", 30}, {"com071", 1}};
  for (const Case& c : cases) {
    uint64_t before = clock.slept_;
    DWORD value = 0;
    EXPECT_EQ(lib_.Allocate(c.name, c.seconds, &value), 0u) << c.name;
    EXPECT_EQ(value, 1u) << c.name;
    uint64_t waited = clock.slept_ - before;
    EXPECT_GE(waited, uint64_t(c.seconds) * 1000) << c.name;
    EXPECT_LT(waited, uint64_t(c.seconds) * 1000 + 1000) << c.name;
    // the request ends with the wait
    EXPECT_EQ(lib_.Requested("COM71:"), 0) << c.name;
  }
  // Once the holder lets go, a fresh allocation succeeds.
  release = true;
  holder.join();
  DWORD value = 0;
  UINT_PTR h = lib_.Allocate("COM71:", 60, &value);
  EXPECT_NE(h, 0u);
  lib_.Release(h);
}

TEST_F(WapDialTest, HolderThatYieldsOnRequestHandsTheModemOver) {
  std::atomic<bool> held{false}, release{false};
  std::thread holder = Holder("Nokia 30", held, release, true);
  while (!held) Sleep(1);
  ScaledSleepClock clock(100);  // the library polls every 100 ms: 1 ms each for real
  setClock_(&clock);
  DWORD value = 0;
  // "NOKIA 30" differs only in case from the holder's name. The holder lets go once the request
  // shows, so the allocation succeeds with value 1.
  UINT_PTR h = lib_.Allocate("NOKIA 30", 60, &value);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(value, 1u);  // it had to be asked for
  EXPECT_LT(clock.now_ - 1000000, 60000u);
  holder.join();
  lib_.Release(h);
}

TEST_F(WapDialTest, OwnerThatDiedLeavesTheModemFree) {
  // The thread ends while still owning COM72. The next allocation succeeds without sleeping on the
  // fake clock.
  std::thread([this] { lib_.Allocate("COM72:", 0, nullptr); }).join();  // never released
  tarvex::FakeClock clock;
  setClock_(&clock);
  UINT_PTR h = lib_.Allocate("COM72:", 60, nullptr);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(clock.slept_, 0u);
  lib_.Release(h);
}

TEST_F(WapDialTest, ReleaseIgnoresWhatItDidNotGive) {
  UINT_PTR h = lib_.Allocate("COM73:", 0, nullptr);
  ASSERT_NE(h, 0u);
  // A release of 0, of an unknown value, or a second release of h has no visible effect. An empty
  // or null modem name gives 0 even with a wait.
  lib_.Release(0);
  lib_.Release(12345);
  lib_.Release(h);
  lib_.Release(h);  // twice
  EXPECT_EQ(lib_.Allocate("", 60, nullptr), 0u);
  EXPECT_EQ(lib_.Allocate(nullptr, 60, nullptr), 0u);
}

// The request as the service sees it: the contract's event by its name.
TEST_F(WapDialTest, RequestEventIsTheContractsObject) {
  // Reset is bound only if the DLL exports it, so it is checked before use.
  ASSERT_NE(lib_.Reset, nullptr);
  EXPECT_EQ(lib_.Requested("COM74:"), 0);
  // Creates a manual-reset event, initially clear, under the name the contract gives COM74.
  // "com74" and "COM74:" both map to it. Requested reads the state without clearing it, and Reset
  // clears it, returning 1 only if it was set.
  HANDLE e = CreateEventA(nullptr, TRUE, FALSE, "Local\\TarvexSMS.ModemRequest.COM74");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(lib_.Requested("com74"), 0);
  SetEvent(e);
  EXPECT_EQ(lib_.Requested("COM74:"), 1);
  EXPECT_EQ(lib_.Reset("COM74:"), 1);
  EXPECT_EQ(lib_.Requested("COM74:"), 0);
  EXPECT_EQ(lib_.Reset("COM74:"), 0);
  CloseHandle(e);
}

TEST_F(WapDialTest, MutexIsTheContractsObject) {
  // A mutex is re-entrant for its owning thread, so the allocation runs on another thread. There
  // it must give up after its 5 s on the fake clock while this thread owns the named mutex.
  HANDLE m = CreateMutexA(nullptr, TRUE, "Global\\TarvexSMS.Modem.COM75");
  ASSERT_NE(m, nullptr);
  // got starts at 1, so a thread that never assigns it cannot pass as a refusal.
  std::atomic<UINT_PTR> got{1};
  tarvex::FakeClock clock;
  setClock_(&clock);
  std::thread([this, &got] { got = lib_.Allocate("COM75:", 5, nullptr); }).join();
  EXPECT_EQ(got.load(), 0u);
  ReleaseMutex(m);
  CloseHandle(m);
}

// Wine's RAS has no entries: the list holds the GPRS modems of the modem
// class only, and nothing is taken for an entry that is not there.
TEST_F(WapDialTest, ListHoldsEntriesThenGprsModems) {
  // Three entries go under the modem device class: one named as GPRS, one plain, and one plain
  // whose Init value sets a context. The expected list keeps the first and third.
  const char* cls = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";
  struct Modem {
    const char* sub;
    const char* name;
    const char* init;
  } modems[] = {{"0900", "Siemens MC35i GPRS Modem", nullptr},
                {"0901", "Standard 33600 bps Modem", nullptr},
                {"0902", "Standard 33600 bps Modem #2", "AT+CGDCONT=1,\"IP\",\"internet\""}};
  for (const Modem& m : modems) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(cls) + "\\" + m.sub).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(k, "FriendlyName", 0, REG_SZ, (const BYTE*)m.name, DWORD(strlen(m.name) + 1));
    if (m.init) {
      HKEY init = nullptr;
      RegCreateKeyExA(k, "Init", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &init, nullptr);
      RegSetValueExA(init, "2", 0, REG_SZ, (const BYTE*)m.init, DWORD(strlen(m.init) + 1));
      RegCloseKey(init);
    }
    RegCloseKey(k);
  }
  // A hidden popup parent holds a sorted child listbox with id 112. The library finds the control
  // by that id and adds lines with the message it is given.
  HWND list = CreateWindowA("LISTBOX", "", WS_POPUP | LBS_SORT, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND box = CreateWindowA("LISTBOX", "", WS_CHILD | LBS_SORT, 0, 0, 200, 200, list, (HMENU)112, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  int added = lib_.LoadListOrComboBox(list, 112, LB_ADDSTRING);
  std::vector<std::string> lines;
  for (LRESULT i = 0, n = SendMessageA(box, LB_GETCOUNT, 0, 0); i < n; ++i) {
    char buf[300] = {};
    SendMessageA(box, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
    lines.push_back(buf);
  }
  DestroyWindow(list);
  // The registry entries are removed before the comparisons, which read only the lines already
  // collected.
  for (const Modem& m : modems) RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(cls) + "\\" + m.sub).c_str());
  // The return value counts the lines the library added.
  EXPECT_EQ(added, int(lines.size()));
  if (OnWine()) {
    EXPECT_EQ(lines, (std::vector<std::string>{"Modem: Siemens MC35i GPRS Modem", "Modem: Standard 33600 bps Modem #2"}));
  }
}

TEST_F(WapDialTest, EntryDetails) {
  // The buffers start non-empty so the checks show that a miss clears them.
  char user[257] = "x", password[257] = "y", modem[129] = "z";
  EXPECT_EQ(lib_.GetUserAndPassword("No Such Entry", user, password), 0);
  EXPECT_STREQ(user, "");
  EXPECT_STREQ(password, "");
  // A "Modem: " entry yields the text after the prefix as the modem name.
  EXPECT_EQ(lib_.GetModemName("Modem: Nokia 30", modem), 1);
  EXPECT_STREQ(modem, "Nokia 30");
  EXPECT_EQ(lib_.GetModemName("No Such Entry", modem), 0);
  EXPECT_STREQ(modem, "");
}

TEST_F(WapDialTest, DialResultsKeepTheirMeaning) {
  tarvex::FakeClock clock;
  setClock_(&clock);
  // a gateway that is no address is refused before any dial
  EXPECT_EQ(lib_.RasDial("My ISP", "", "", "", "wap.example"), -1);
  // An empty entry name is refused the same way.
  EXPECT_EQ(lib_.RasDial("", "", "", "", "10.0.0.1"), -1);
  int r = lib_.RasDial("My ISP", "internet", "u", "p", "127.0.0.1");
  // never "connected" nor "gateway unreachable" for a dial that did not connect
  EXPECT_NE(r, 0);
  EXPECT_NE(r, 1);
  if (OnWine()) {
    EXPECT_EQ(r, -1);  // Wine's RasDial answers ERROR_INVALID_FUNCTION
  }
  // A "Modem: " entry does not report connected or unreachable either when the dial fails.
  r = lib_.RasDial("Modem: Nokia 30", "", "", "", "127.0.0.1");
  EXPECT_NE(r, 0);
  EXPECT_NE(r, 1);
  // Hanging up an entry that is not connected returns 0.
  EXPECT_EQ(lib_.RasHangUp("My ISP"), 0);  // not up: nothing to do
}

TEST_F(WapDialTest, ErrorTexts) {
  ASSERT_NE(lib_.RasGetErrorString, nullptr);
  char buf[512] = "x";
  // Returns 0 on success and fills buf with the text.
  EXPECT_EQ(lib_.RasGetErrorString(678, buf, sizeof buf), 0);
  if (OnWine()) {
    EXPECT_STREQ(buf, "The remote computer did not respond.");
  }
  EXPECT_GT(strlen(buf), 0u);
  char small[5] = "xxxx";
  // The 5-byte buffer gets 4 characters and a terminator: the text is cut to fit and the call
  // still succeeds.
  EXPECT_EQ(lib_.RasGetErrorString(678, small, sizeof small), 0);
  EXPECT_EQ(strlen(small), 4u);
  if (OnWine()) {
    // Code 1 has no text on Wine: the call returns nonzero and leaves an empty string.
    EXPECT_NE(lib_.RasGetErrorString(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
  }
  // A null buffer gives a nonzero return.
  EXPECT_NE(lib_.RasGetErrorString(678, nullptr, 10), 0);
}

TEST_F(WapDialTest, WspAgainstKannelsGateway) {
  WapGatewayPeer gateway;
  ASSERT_TRUE(gateway.Started()) << gateway.Error();
  // Request returns the HTTP status and copies the body cut to the buffer with a terminator, so
  // the 4-byte buffer gets "hel".
  ASSERT_EQ(lib_.Connect("127.0.0.1"), 0);
  char body[64] = "x";
  EXPECT_EQ(lib_.Request(gateway.OriginUrl("/hello.txt").c_str(), body, sizeof body), 200);
  EXPECT_STREQ(body, "hello wap\n");
  char tiny[4] = "x";
  EXPECT_EQ(lib_.Request(gateway.OriginUrl("/hello.txt").c_str(), tiny, sizeof tiny), 200);
  EXPECT_STREQ(tiny, "hel");
  EXPECT_EQ(lib_.Request(gateway.OriginUrl("/missing").c_str(), body, sizeof body), 404);
  EXPECT_EQ(lib_.Disconnect(), 0);
  // After Disconnect, Request returns -2.
  EXPECT_EQ(lib_.Request(gateway.OriginUrl("/hello.txt").c_str(), body, sizeof body), -2);
  // the check after a dial: any Reply proves the gateway, nothing does not
  EXPECT_EQ(checkGateway_("127.0.0.1"), 1);
  // Leading zeros in the address and an explicit port are accepted too.
  EXPECT_EQ(checkGateway_("127.000.000.001:9200"), 1);
  tarvex::FakeClock clock;
  setClock_(&clock);
  // FreeLoopbackPort gives a port with nothing listening, so the check fails with 0. The fake
  // clock keeps its timeout from costing real time.
  unsigned closed = FreeLoopbackPort();
  EXPECT_EQ(checkGateway_(("127.0.0.1:" + std::to_string(closed)).c_str()), 0);
  // Connect to the dead port still returns 0; the failure shows only as -1 from Request.
  ASSERT_EQ(lib_.Connect(("127.0.0.1:" + std::to_string(closed)).c_str()), 0);
  EXPECT_EQ(lib_.Request("http://127.0.0.1/", body, sizeof body), -1);
  lib_.Disconnect();
  // A host name is refused by Connect.
  EXPECT_NE(lib_.Connect("wap.example"), 0);
}

TEST_F(WapDialTest, HttpGatewayIsCheckedByConnecting) {
  // Binds to loopback with port 0, then reads back the assigned port. An http gateway counts as
  // reachable when a TCP connection to it succeeds.
  SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(l, (sockaddr*)&a, sizeof a), 0);
  int len = sizeof a;
  getsockname(l, (sockaddr*)&a, &len);
  listen(l, 1);
  unsigned port = ntohs(a.sin_port);
  EXPECT_EQ(checkGateway_(("http://127.0.0.1:" + std::to_string(port) + "/").c_str()), 1);
  closesocket(l);
  // The "http:" form without slashes is read as well, and a port with no listener gives 0.
  EXPECT_EQ(checkGateway_(("http:127.0.0.1:" + std::to_string(FreeLoopbackPort())).c_str()), 0);
}

TEST_F(WapDialTest, GprsContextsOverAtCommands) {
  ASSERT_NE(lib_.GetCIDForAPN, nullptr);
  // The simulated modem on COM61 already has contexts 1 and 2. APNs match ignoring case; with a
  // last argument of 0 the call only looks up, and with 1 it creates at the lowest free id, here
  // 3.
  ModemSim sim({.port = 61, .speed = 57600, .echo = false, .contexts = {{1, "internet"}, {2, "other"}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  EXPECT_EQ(lib_.GetCIDForAPN("COM61:", "INTERNET", 0), 1);
  EXPECT_EQ(lib_.GetCIDForAPN("COM61:", "mms.op", 0), 0);
  EXPECT_EQ(lib_.GetCIDForAPN("COM61:", "mms.op", 1), 3);  // the first free id
  EXPECT_EQ(lib_.GetCIDForAPN("COM61:", "mms.op", 0), 3);  // the modem keeps it
  // An APN containing a quote is refused, and the loop below shows it never reaches the modem.
  EXPECT_EQ(lib_.GetCIDForAPN("COM61:", "bad\"apn", 1), 0);
  auto heard = sim.Heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "AT+CGDCONT=3,\"IP\",\"mms.op\""), heard.end());
  for (const std::string& c : heard) EXPECT_EQ(c.find("bad"), std::string::npos) << c;
  // No simulator listens on COM69, so the lookup gives 0.
  EXPECT_EQ(lib_.GetCIDForAPN("COM69:", "mms.op", 0), 0);  // no such port
}

TEST_F(WapDialTest, ModemWithoutGprsCommands) {
  ModemSim sim({.port = 62, .speed = 0, .echo = false, .gprs = false});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  // A modem without GPRS commands gives 0 even when asked to create.
  EXPECT_EQ(lib_.GetCIDForAPN("COM62:", "internet", 1), 0);
}

TEST_F(WapDialTest, DriverInitStringOfTheModemClass) {
  ASSERT_NE(lib_.DriverUpdateInitStrings, nullptr);
  const char* key =
      "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}\\0910";
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const char name[] = "Test GPRS Modem", port[] = "COM63";
  RegSetValueExA(k, "FriendlyName", 0, REG_SZ, (const BYTE*)name, sizeof name);
  // AttachedTo lets the library reach the simulator on COM63 from the modem's friendly name.
  RegSetValueExA(k, "AttachedTo", 0, REG_SZ, (const BYTE*)port, sizeof port);
  ModemSim sim({.port = 63, .speed = 0, .echo = false, .contexts = {{2, "mms.op"}}});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  EXPECT_EQ(lib_.GetCIDForAPN("Test GPRS Modem", "mms.op", 0), 2);  // found through AttachedTo
  // Writes the context's command into UserInit and returns 1. A repeat with the same value returns
  // 0, as does an unknown modem.
  EXPECT_EQ(lib_.DriverUpdateInitStrings("Test GPRS Modem", "mms.op"), 1);
  char value[256] = {};
  DWORD size = sizeof value;
  RegQueryValueExA(k, "UserInit", nullptr, nullptr, (BYTE*)value, &size);
  EXPECT_STREQ(value, "AT+CGDCONT=2,\"IP\",\"mms.op\"");
  EXPECT_EQ(lib_.DriverUpdateInitStrings("Test GPRS Modem", "mms.op"), 0);  // nothing changed
  EXPECT_EQ(lib_.DriverUpdateInitStrings("Unknown Modem", "mms.op"), 0);
  RegCloseKey(k);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
}
}  // namespace

namespace {
TEST_F(WapDialTest, DebugLogFollowsTheSwitch) {
  // The extra byte leaves room for a terminator after a path of full USERSTORE_PATH_SIZE.
  char data[USERSTORE_PATH_SIZE + 1] = {}, logs[USERSTORE_PATH_SIZE + 1] = {};
  GetProgramDataDirectory(data);
  GetDebugLogDirectory(logs);
  CreateDirectoryA(logs, nullptr);
  std::string ini = std::string(data) + "WAPDIAL.INI", log = std::string(logs) + "WAPDIALDEBUG.LOG";
  DeleteFileA(log.c_str());
  // Debug is set before each allocation: No for COM77, then Yes for COM76. The checks show only
  // the second one is logged.
  for (const char* value : {"No", "Yes"}) {
    ASSERT_TRUE(WritePrivateProfileStringA("WAPDIAL", "Debug", value, ini.c_str()));
    UINT_PTR h = lib_.Allocate(value[0] == 'Y' ? "COM76:" : "COM77:", 60, nullptr);
    lib_.Release(h);
  }
  std::string text = ReadText(log);
  // The log names the modem without its colon and gives the wait in seconds.
  EXPECT_NE(text.find("allocate COM76 within 60 s: free"), std::string::npos) << text;
  EXPECT_NE(text.find("release COM76"), std::string::npos) << text;
  EXPECT_EQ(text.find("COM77"), std::string::npos) << text;
  // Only the ini is removed; the log is left in place.
  DeleteFileA(ini.c_str());
}
}  // namespace
