// The operator preset chooser of USERSTORE.DLL, driven through its real
// dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "contracts/userstore.h"
#include "tests/support/test_env.h"

namespace {
std::string PresetFile() { return tarvex::test::ProgramDirForTests() + "OPERATORS.INI"; }

// What the timer does once the chooser is up.
struct Script {
  int select = -1;  // list position to pick, or -1 to leave the selection
  int button = IDOK;
  bool seen = false;
  std::string items;  // the list's entries, "|"-separated
};
Script g_script;

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dlg = FindWindowA(nullptr, "Operator Settings");
  if (!dlg) return;
  KillTimer(nullptr, id);
  g_script.seen = true;
  HWND list = GetDlgItem(dlg, 100);
  int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
    g_script.items += std::string(i ? "|" : "") + text;
  }
  if (g_script.select >= 0) SendMessageA(list, LB_SETCURSEL, g_script.select, 0);
  SendMessageA(GetDlgItem(dlg, g_script.button), BM_CLICK, 0, 0);
}

struct Buffers {
  char apn[OPERATOR_SETTING_SIZE], login[OPERATOR_SETTING_SIZE], password[OPERATOR_SETTING_SIZE],
      wap[OPERATOR_SETTING_SIZE], mms[OPERATOR_SETTING_SIZE];
  Buffers() {
    for (char* b : {apn, login, password, wap, mms}) strcpy(b, "untouched");
  }
};

BOOL Choose(Buffers& b, int select, int button) {
  g_script = Script{select, button};
  SetTimer(nullptr, 0, 20, Drive);
  return ChooseOperatorSettings(nullptr, b.apn, b.login, b.password, b.wap, b.mms);
}

class OperatorPresets : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(PresetFile(), std::ios::binary)
        << "[Telco One]\r\nAPN=internet.one\r\nLogin=one\r\nPassword=pw1\r\nWAPGateway=10.0.0.1\r\n"
           "MMSURL=http://mms.one/\r\n"
           "[Telco Two]\r\nAPN = \"mms.two\"\r\nMMSURL=http://mms.two/" +
               std::string(300, 'x') + "\r\n";
  }
  void TearDown() override { DeleteFileA(PresetFile().c_str()); }
};

TEST_F(OperatorPresets, AvailableOnlyWithAPresetFile) {
  EXPECT_TRUE(OperatorSettingsListAvailable());
  DeleteFileA(PresetFile().c_str());
  EXPECT_FALSE(OperatorSettingsListAvailable());
  Buffers b;
  EXPECT_FALSE(ChooseOperatorSettings(nullptr, b.apn, b.login, b.password, b.wap, b.mms));
  EXPECT_STREQ(b.apn, "untouched");
  std::ofstream(PresetFile(), std::ios::binary) << "; no operators yet\r\n";
  EXPECT_FALSE(OperatorSettingsListAvailable());
}

TEST_F(OperatorPresets, ChosenPresetFillsTheFiveFields) {
  Buffers b;
  ASSERT_TRUE(Choose(b, 0, IDOK));
  EXPECT_TRUE(g_script.seen);
  EXPECT_EQ(g_script.items, "Telco One|Telco Two");
  EXPECT_STREQ(b.apn, "internet.one");
  EXPECT_STREQ(b.login, "one");
  EXPECT_STREQ(b.password, "pw1");
  EXPECT_STREQ(b.wap, "10.0.0.1");
  EXPECT_STREQ(b.mms, "http://mms.one/");
}

TEST_F(OperatorPresets, MissingKeysComeBackEmptyAndLongValuesAreCut) {
  Buffers b;
  ASSERT_TRUE(Choose(b, 1, IDOK));
  EXPECT_STREQ(b.apn, "mms.two");
  EXPECT_STREQ(b.login, "");
  EXPECT_STREQ(b.password, "");
  EXPECT_EQ(strlen(b.mms), (size_t)OPERATOR_SETTING_SIZE - 1);
  EXPECT_EQ(std::string(b.mms).substr(0, 15), "http://mms.two/");
}

TEST_F(OperatorPresets, CancelLeavesTheFieldsAlone) {
  Buffers b;
  EXPECT_FALSE(Choose(b, 1, IDCANCEL));
  EXPECT_TRUE(g_script.seen);
  for (const char* f : {b.apn, b.login, b.password, b.wap, b.mms}) EXPECT_STREQ(f, "untouched");
}
}  // namespace
