// DIALOG_MMSSETTINGS without WAPDIAL.DLL: the dial-up part and the test are
// disabled, and the dial-up keys already stored survive OK. A program of its
// own, because the library is bound once per process.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialogs/DIALOG_MMSSETTINGS.h"
#include "modem/dialog_mmssettings.h"
#include "modem/system_reboot.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/test_env.h"
#include "tests/support/window_driver.h"

namespace {
using namespace tarvex::test;

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

TEST(MmsSettingsWithoutLibrary, DialUpPartAndTestDisabled) {
  // whatever the build put beside the program is not there for this test
  std::string lib = ProgramDirForTests() + "WAPDIAL.DLL";
  DeleteFileA(lib.c_str());
  ASSERT_EQ(GetFileAttributesA(lib.c_str()), INVALID_FILE_ATTRIBUTES);
  PrepareOnce();
  tarvex::modem::SetExitWindowsHook([](unsigned) { return false; });
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n[Modem - Acme GPRS]\r\nMMSURL=mms.example.com\r\nUseDial=Yes\r\n"
           "DialUpProfile=Office VPN\r\nWAPGatewayIP=10.0.0.9\r\nAPN=internet\r\nUseModem=COM77:\r\n");
  MessageBoxRecorder boxes;
  std::string name = "Acme GPRS";
  WindowDriver driver;
  driver.When("MMS Settings", [](HWND d) {
    EXPECT_TRUE(Checked(d, IDC_MMS_USEDIAL));
    EXPECT_FALSE(Enabled(d, IDC_MMS_USEDIAL));
    for (int id : {IDC_MMS_CONNECTION_LABEL, IDC_MMS_CONNECTION, IDC_MMS_GATEWAY_LABEL, IDC_MMS_GATEWAY,
                   IDC_MMS_MODEM_NOTE, IDC_MMS_MODEM_LABEL, IDC_MMS_MODEM, IDC_MMS_TEST, IDC_MMS_APN_LABEL, IDC_MMS_APN,
                   IDC_MMS_LOGIN_LABEL, IDC_MMS_LOGIN, IDC_MMS_PASSWORD_LABEL, IDC_MMS_PASSWORD})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_MMS_CONNECTION, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Enabled(d, IDC_MMS_URL));
    EXPECT_TRUE(Enabled(d, IDC_MMS_TO_MMSIN));
    // the test does nothing, even when asked directly
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_MMS_TEST, BN_CLICKED), (LPARAM)GetDlgItem(d, IDC_MMS_TEST));
    PostClick(d, IDOK);
  });
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSSETTINGS", nullptr,
                              tarvex::modem::MmsSettingsDialogProc, (LPARAM)name.c_str());
  EXPECT_EQ(r, 1);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_TRUE(boxes.calls.empty());
  const std::string section = "Modem - Acme GPRS";
  EXPECT_EQ(IniValue(section, "UseDial"), "Yes");
  EXPECT_EQ(IniValue(section, "DialUpProfile"), "Office VPN");
  EXPECT_EQ(IniValue(section, "UseModem"), "COM77:");
  EXPECT_EQ(IniValue(section, "WAPGatewayIP"), "10.0.0.9");
  EXPECT_EQ(IniValue(section, "APN"), "internet");
  EXPECT_EQ(IniValue(section, "MMSURL"), "mms.example.com");
}
}  // namespace
