// The SMSC page's Test of a modem with WAPDIAL.DLL beside the program: the
// stand-in gateway holds the modem through the sharing objects, so the page
// refuses after the bounded wait without touching the modem; once the
// gateway lets go, or hands the modem over when asked, the test runs while
// the gateway keeps running.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contracts/bindings.h"
#include "contracts/loader.h"
#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "modem/modem_dialogs.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fast_clock.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/running_gateway.h"
#include "tests/support/services.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"

namespace {
using namespace tarvex::test;


bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

class ModemSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareOnce();
    tarvex::modem::ConnectToSmscPage();
    ASSERT_TRUE(tarvex::WapDialOnFirstUse().Bound()) << "WAPDIAL.DLL is not beside the program";
    FARPROC p[1] = {};
    hooks_ = tarvex::BindLibrary("WAPDIAL.DLL", {"WapDialSetClock"}, p);
    ASSERT_NE(hooks_, nullptr);
    setClock_ = reinterpret_cast<void(__cdecl*)(tarvex::Clock*)>(p[0]);
    log_ = ProgramDirForTests() + "PELDORNT.LOG";
    DeleteFileA(log_.c_str());
  }
  void TearDown() override {
    if (setClock_) setClock_(nullptr);
    if (hooks_) FreeLibrary(hooks_);
  }
  void Open() {
    sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
        {"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
    page_ = sheet_->Page(0);
    ASSERT_NE(page_, nullptr);
  }
  bool Tell(const std::string& line) { return StandinCommand(ProgramDirForTests() + "PELDORNT", line + "\n"); }
  std::vector<std::string> Texts(const MessageBoxRecorder& boxes, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < boxes.calls.size(); ++i) out.push_back(boxes.calls[i].text);
    return out;
  }
  HMODULE hooks_ = nullptr;
  void(__cdecl* setClock_)(tarvex::Clock*) = nullptr;
  std::string log_;
  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
};

TEST_F(ModemSharing, HeldModemIsRefusedThenTestedOnceReleased) {
  FastClock programClock;
  ModemSim sim({.port = 58, .speed = 115200});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  WriteIni("[PELDOR]\r\nModem1=COM58:\r\n");
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  ASSERT_TRUE(Tell("holdmodem COM58:"));
  ASSERT_TRUE(WaitForText(log_, "modem held COM58")) << ReadText(log_);
  tarvex::FakeClock libraryClock;
  setClock_(&libraryClock);
  Open();
  MessageBoxRecorder boxes;
  Click(page_, IDC_MODEMS_TEST);
  EXPECT_EQ(Texts(boxes),
            std::vector<std::string>{"Modem is in use by the TarvexSMS service.\r\n\r\nPlease try again later."});
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONERROR));
  EXPECT_GE(libraryClock.slept_, 60000u);  // the whole minute, on the fake clock
  EXPECT_LT(libraryClock.slept_, 61000u);
  EXPECT_TRUE(sim.Heard().empty());  // the modem was never touched
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST).size(), 1u);

  ASSERT_TRUE(Tell("releasemodem COM58:"));
  ASSERT_TRUE(WaitForText(log_, "modem released COM58")) << ReadText(log_);
  Click(page_, IDC_MODEMS_TEST);
  EXPECT_EQ(Texts(boxes, 1),
            (std::vector<std::string>{"Initialised modem at 115200 bps", "Modem successfully tested!"}));
  EXPECT_TRUE(Has(sim.Heard(), "AT+CMGS=86"));
  // the gateway was never stopped for it
  EXPECT_EQ(ServiceState("TarvexSMS"), DWORD(SERVICE_RUNNING));
  EXPECT_EQ(ReadText(log_).find("stop"), std::string::npos) << ReadText(log_);
}

TEST_F(ModemSharing, GatewayHandsTheModemOverWhenAsked) {
  FastClock programClock;
  ModemSim sim({.port = 59, .speed = 115200});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  WriteIni("[PELDOR]\r\nModem1=COM59:\r\n[Modem - COM59:]\r\nPIN=\r\n");
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  ASSERT_TRUE(Tell("yieldmodem com59"));
  ASSERT_TRUE(WaitForText(log_, "modem held COM59")) << ReadText(log_);
  // the stand-in, polling every 100 ms, can answer while a 60 s wait runs in 3 s
  ScaledSleepClock libraryClock(20);
  setClock_(&libraryClock);
  Open();
  MessageBoxRecorder boxes;
  Click(page_, IDC_MODEMS_TEST);
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"Initialised modem at 115200 bps", "Modem successfully tested!"}));
  EXPECT_NE(ReadText(log_).find("modem handed over COM59"), std::string::npos) << ReadText(log_);
  EXPECT_LT(libraryClock.now_ - 1000000, 60000u);
  EXPECT_EQ(ServiceState("TarvexSMS"), DWORD(SERVICE_RUNNING));
}
}  // namespace
