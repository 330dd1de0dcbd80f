// The real program opens the MMS settings from the modem dialog's "MMS
// Settings" button and writes them into the connection's section on OK.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>

#include "base/caption.h"
#include "dialogs/DIALOG_MMSSETTINGS.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_ROUTING.h"
#include "tests/support/real_program.h"
#include "tests/support/window_query.h"

namespace {
using namespace tarvex::test;

constexpr DWORD kOpenMs = 30000;

std::string Read(const std::string& ini, const char* section, const char* key) {
  char buf[512] = {};
  GetPrivateProfileStringA(section, key, "<absent>", buf, sizeof buf, ini.c_str());
  return buf;
}

TEST(MmsSettingsButton, OpensFromTheModemDialogAndWritesOnOk) {
  ProgramLayout program({"fixtures\\wapdial\\WAPDIAL.DLL"});
  const std::string ini = program.Ini();
  WritePrivateProfileStringA("PELDOR", "Modem1", "Acme GPRS", ini.c_str());
  WritePrivateProfileStringA("Modem - Acme GPRS", "ReceiveSMS", "Yes", ini.c_str());
  WritePrivateProfileStringA("Modem - Acme GPRS", "ReceiveMMS", "Yes", ini.c_str());
  WritePrivateProfileStringA("Modem - Acme GPRS", "MMSURL", "old.example.com", ini.c_str());
  ASSERT_TRUE(program.Start());
  HWND sheet = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
  ASSERT_NE(sheet, nullptr);
  SendMessageA(sheet, PSM_SETCURSEL, 1, 0);  // the SMSC page
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  ASSERT_NE(page, nullptr);
  SendDlgItemMessageA(page, IDC_MODEMS_LIST, LB_SETCURSEL, 0, 0);
  PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MODEMS_PROPERTIES, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_MODEMS_PROPERTIES)));
  HWND modem = FindTopWindow({.pid = program.pid(), .caption = "Modem Connection"}, kOpenMs);
  ASSERT_NE(modem, nullptr);
  HWND button = GetDlgItem(modem, IDC_ROUTING_MMSSETTINGS);
  EXPECT_TRUE(IsWindowEnabled(button)) << "the program hands the modem dialog its MMS settings";
  PostMessageA(modem, WM_COMMAND, MAKEWPARAM(IDC_ROUTING_MMSSETTINGS, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  HWND mms = FindTopWindow({.pid = program.pid(), .caption = "MMS Settings"}, kOpenMs);
  ASSERT_NE(mms, nullptr);
  // the test library is bound: the dial-up box can be used
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(mms, IDC_MMS_USEDIAL)));
  SendMessageA(GetDlgItem(mms, IDC_MMS_URL), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("http://mms.example.com/"));
  PostMessageA(mms, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 200 && IsWindow(mms); ++i) Sleep(50);
  EXPECT_FALSE(IsWindow(mms));
  EXPECT_EQ(Read(ini, "Modem - Acme GPRS", "MMSURL"), "mms.example.com/");
  EXPECT_EQ(Read(ini, "Modem - Acme GPRS", "UseDial"), "No");
  PostMessageA(modem, WM_COMMAND, IDCANCEL, 0);
  program.Kill();
}
}  // namespace
