// The real TARVEXCFG.EXE with WAPDIAL.DLL beside it tests a modem that the
// stand-in gateway service holds: the program asks for the modem through the
// library, the service hands it over, the modem test runs against the modem
// simulator, and the service is never stopped. (The refusal after the
// minute's wait is in ui_modem_sharing_test, on a fake clock.)
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/caption.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "tests/support/modem_sim.h"
#include "tests/support/real_program.h"
#include "tests/support/running_gateway.h"
#include "tests/support/services.h"
#include "tests/support/test_env.h"
#include "tests/support/window_query.h"

namespace {
using namespace tarvex::test;

constexpr DWORD kOpenMs = 30000;

// Answers the program's message boxes (OK) until one with `last` came or
// the bound ran out; their texts in order.
std::vector<std::string> AnswerBoxesUntil(DWORD pid, HWND sheet, const std::string& last) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1200 && (texts.empty() || texts.back() != last); ++i) {
    HWND box = FindTopWindow({.pid = pid, .caption = tarvex::kAppCaption, .className = "#32770"});
    if (box == nullptr || box == sheet) {
      Sleep(50);
      continue;
    }
    std::string text = MessageBoxText(box);
    if (text.empty()) {  // not drawn yet
      Sleep(20);
      continue;
    }
    texts.push_back(text);
    PressButton(box, IDOK);
    for (int j = 0; j < 100 && IsWindow(box); ++j) Sleep(20);
  }
  return texts;
}

TEST(ProgramModemSharing, GatewayHandsTheModemOverForTheTest) {
  ModemSim sim({.port = 60, .speed = 115200});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  std::string log = ProgramDirForTests() + "PELDORNT.LOG";
  DeleteFileA(log.c_str());
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  ASSERT_TRUE(StandinCommand(ProgramDirForTests() + "PELDORNT", "yieldmodem COM60:\n"));
  ASSERT_TRUE(WaitForText(log, "modem held COM60")) << ReadText(log);

  ProgramLayout program({"WAPDIAL.DLL"});
  WritePrivateProfileStringA("PELDOR", "Modem1", "COM60:", program.Ini().c_str());
  ASSERT_TRUE(program.Start());
  HWND sheet = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
  ASSERT_NE(sheet, nullptr);
  SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  ASSERT_NE(page, nullptr);
  SendMessageA(GetDlgItem(page, IDC_MODEMS_LIST), LB_SETCURSEL, 0, 0);
  PostMessageA(GetDlgItem(page, IDC_MODEMS_TEST), BM_CLICK, 0, 0);

  std::vector<std::string> texts = AnswerBoxesUntil(program.pid(), sheet, "Modem successfully tested!");
  EXPECT_EQ(texts, (std::vector<std::string>{"Initialised modem at 115200 bps", "Modem successfully tested!"}));
  EXPECT_TRUE(WaitForText(log, "modem handed over COM60", 2000)) << ReadText(log);
  auto heard = sim.Heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "AT+CMGS=86"), heard.end());
  EXPECT_EQ(ServiceState("TarvexSMS"), DWORD(SERVICE_RUNNING));
  EXPECT_EQ(ReadText(log).find("stop"), std::string::npos) << ReadText(log);

  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  if (program.WaitExit(kOpenMs) == STILL_ACTIVE) {
    program.Kill();
    ADD_FAILURE() << "the program did not close";
  }
}
}  // namespace
