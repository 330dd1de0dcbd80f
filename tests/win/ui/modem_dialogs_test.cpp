// The modem dialogs under Wine: DIALOG_ROUTING's OK results, DIALOG_ADDMODEM
// against the modem simulator on real COM ports, and the modem branches of
// the SMSC page (Add through Add-modem, Test with the gateway running).
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_ADDMODEM.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_ROUTING.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "modem/modem_dialogs.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/fast_clock.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/running_gateway.h"
#include "tests/support/services.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_shot.h"
#include "win/config.h"

namespace {
using namespace tarvex::test;

std::string RunRouting(const std::string& input, const std::function<void(HWND)>& act, INT_PTR* result = nullptr) {
  std::string buffer = input;
  INT_PTR r = -2;
  bool shown = DriveModal(
      [&] {
        r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ROUTING", nullptr, tarvex::modem::RoutingDialogProc,
                            (LPARAM)&buffer);
      },
      "Modem Connection", act);
  EXPECT_TRUE(shown);
  if (result) *result = r;
  return buffer;
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
LRESULT ComboSel(HWND d, int id) { return SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0); }

class ModemDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareOnce();
    tarvex::modem::ConnectToSmscPage();
  }
};

TEST_F(ModemDialogs, RoutingOkResults) {
  struct Case {
    const char* what;
    std::string ini;
    std::string input;
    std::function<void(HWND)> edit;
    std::string result;
  } cases[] = {
      {"direct and 1 open as Phase 2+; only the spelling of the switch differs from the file",
       "[Modem - COM3:]\r\nReceiveTo=direct\r\nAllowPhase2Plus=1\r\nReceiveSMS=Yes\r\nReceiveMMS=No\r\n",
       "COM3:\tSaveRoute=COM3:",
       [](HWND d) {
         EXPECT_EQ(ComboSel(d, IDC_ROUTING_STORAGE), 4);
         EXPECT_EQ(GetText(d, IDC_ROUTING_ROUTENAME), "COM3:");
         EXPECT_TRUE(Enabled(d, IDC_ROUTING_STORAGE));
       },
       "COM3:\tAllowPhase2Plus=Yes"},
      {"section without ReceiveSMS and ReceiveMMS",
       "[Modem - COM3:]\r\nPhoneNumber=+49\r\n",
       "COM3:",
       [](HWND d) { EXPECT_FALSE(Enabled(d, IDC_ROUTING_STORAGE)); },
       "COM3:\tReceiveSMS=No\tReceiveMMS=No"},
      {"receive cleared while MMS stays checked",
       "[Modem - COM3:]\r\nReceiveSMS=Yes\r\nReceiveMMS=Yes\r\n",
       "COM3:",
       [](HWND d) {
         EXPECT_TRUE(Checked(d, IDC_ROUTING_MMS));
         SetCheck(d, IDC_ROUTING_RECEIVE, false);
         for (int id : {IDC_ROUTING_STORAGE, IDC_ROUTING_STORAGE_LABEL, IDC_ROUTING_MMS, IDC_ROUTING_LOCALUSER,
                        IDC_ROUTING_LOCALUSER_LABEL, IDC_ROUTING_MMSSETTINGS})
           EXPECT_FALSE(Enabled(d, id)) << id;
         EXPECT_TRUE(Checked(d, IDC_ROUTING_MMS));
       },
       "COM3:\tReceiveSMS=No\tReceiveMMS=No"},
      {"route name typed as the connection name",
       "[Modem - Nokia 30]\r\nRouteName=Old\r\nReceiveSMS=No\r\nReceiveMMS=No\r\n",
       "Nokia 30",
       [](HWND d) {
         EXPECT_EQ(GetText(d, IDC_ROUTING_ROUTENAME), "Old");
         SetText(d, IDC_ROUTING_ROUTENAME, "Nokia 30");
       },
       "Nokia 30\tRouteName="},
      {"first of three routes removed",
       "[Modem - COM3:]\r\nRoute1=a\r\nRoute2=b\r\nRoute3=c\r\nReceiveSMS=No\r\nReceiveMMS=No\r\n",
       "COM3:",
       [](HWND d) {
         EXPECT_EQ(ListItems(d, IDC_ROUTING_ROUTES), (std::vector<std::string>{"a", "b", "c"}));
         SendDlgItemMessageA(d, IDC_ROUTING_ROUTES, LB_SETCURSEL, 0, 0);
         Click(d, IDC_ROUTING_ROUTE_REMOVE);
         EXPECT_EQ(SendDlgItemMessageA(d, IDC_ROUTING_ROUTES, LB_GETCURSEL, 0, 0), 0);
       },
       "COM3:\tRoute1=b\tRoute2=c\tRoute3="},
      {"reboot switch from section PELDOR",
       "[PELDOR]\r\nRebootOnModemError=Yes\r\n[Modem - COM3:]\r\nReceiveSMS=No\r\nReceiveMMS=No\r\n",
       "COM3:",
       [](HWND d) { EXPECT_TRUE(Checked(d, IDC_ROUTING_REBOOT)); },
       "COM3:\tRebootOnModemError=Yes"},
      {"pending settings shown first; routes added once, without case",
       "[IPModem - h:23]\r\nPIN=1111\r\nReceiveSMS=No\r\nReceiveMMS=No\r\n",
       "IPModem - h:23\tPIN=2222\tSMSAccess=gprs",
       [](HWND d) {
         EXPECT_EQ(GetText(d, IDC_ROUTING_PIN), "2222");
         EXPECT_TRUE(Checked(d, IDC_ROUTING_ACCESS_GPRS));
         for (const char* r : {"+49", "+44", "+49"}) {
           SetText(d, IDC_ROUTING_RECIPIENT, r);
           Click(d, IDC_ROUTING_ROUTE_ADD);
         }
         EXPECT_EQ(GetText(d, IDC_ROUTING_RECIPIENT), "");
         EXPECT_EQ(SendDlgItemMessageA(d, IDC_ROUTING_ROUTES, LB_GETCURSEL, 0, 0), 0);
         SetCheck(d, IDC_ROUTING_ANYTRAFFIC, false);
         SendDlgItemMessageA(d, IDC_ROUTING_STORAGE, CB_SETCURSEL, 2, 0);
       },
       "IPModem - h:23\tPIN=2222\tSMSAccess=GPRS\tReceiveTo=SM\tRoutePrefOnly=Yes\tRoute1=+49\tRoute2=+44"},
  };
  for (const Case& c : cases) {
    WriteIni(c.ini);
    INT_PTR result = 0;
    std::string out = RunRouting(
        c.input,
        [&](HWND d) {
          c.edit(d);
          PostClick(d, IDOK);
        },
        &result);
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_EQ(out, c.result) << c.what;
  }
}

TEST_F(ModemDialogs, RoutingListIsFullAtTenThousand) {
  std::string ini = "[Modem - COM3:]\r\n";
  for (int i = 1; i <= 10000; ++i) ini += "Route" + std::to_string(i) + "=r" + std::to_string(i) + "\r\n";
  WriteIni(ini);
  MessageBoxRecorder boxes;
  INT_PTR result = 0;
  RunRouting(
      "COM3:",
      [](HWND d) {
        SetText(d, IDC_ROUTING_RECIPIENT, "one more");
        Click(d, IDC_ROUTING_ROUTE_ADD);
        PostClick(d, IDCANCEL);
      },
      &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Maximum entries in list");
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONERROR));
}

class ModemPage : public ModemDialogs {
 protected:
  void Open() {
    sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
        {"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
    page_ = sheet_->Page(0);
    ASSERT_NE(page_, nullptr);
  }
  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
  WindowDriver driver_;
};

std::vector<std::string> ComboItems(HWND d, int id) {
  std::vector<std::string> out;
  for (LRESULT i = 0, n = SendDlgItemMessageA(d, id, CB_GETCOUNT, 0, 0); i < n; ++i) {
    LRESULT len = SendDlgItemMessageA(d, id, CB_GETLBTEXTLEN, (WPARAM)i, 0);
    std::string s((size_t)len + 1, '\0');
    SendDlgItemMessageA(d, id, CB_GETLBTEXT, (WPARAM)i, (LPARAM)s.data());
    s.resize((size_t)len);
    out.push_back(s);
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST_F(ModemPage, AddModemThroughTheTestToAppliedSection) {
  // COM51 and COM52 exist (every port from 51 up to them); COM54 sits behind
  // the missing COM53; COM52 is already listed (in other letter case).
  FastClock clock;
  const std::string pin25 = "1234567890123456789012345";
  ModemSim s51({.port = 51, .speed = 115200, .pin = pin25.substr(0, 19)});
  ModemSim s52({.port = 52, .speed = 115200});
  ModemSim s54({.port = 54, .speed = 115200});
  ASSERT_TRUE(s51.Started() && s52.Started() && s54.Started()) << s51.Error() << s52.Error() << s54.Error();
  WriteIni("[PELDOR]\r\nModem1=com52:\r\n");
  Open();
  MessageBoxRecorder boxes;
  bool firstTry = true;
  driver_.When("SMSC Connection Type", [](HWND d) {
    EXPECT_TRUE(Checked(d, IDC_SMSCTYPE_MODEM));
    PostClick(d, IDOK);
  });
  driver_.When("Add Modem", [&](HWND d) {
    std::vector<std::string> items = ComboItems(d, IDC_ADDMODEM_DEVICES);
    EXPECT_TRUE(Has(items, "COM51:")) << testing::PrintToString(items);
    EXPECT_FALSE(Has(items, "COM52:")) << testing::PrintToString(items);
    EXPECT_FALSE(Has(items, "COM54:")) << testing::PrintToString(items);
    SendDlgItemMessageA(d, IDC_ADDMODEM_DEVICES, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "COM51:");
    SetText(d, IDC_ADDMODEM_PIN, "999");
    PostClick(d, IDC_ADDMODEM_TEST);
  });
  driver_.When("Add Modem", [&](HWND d) {
    // the failed test left the dialog open for another try
    firstTry = false;
    SetText(d, IDC_ADDMODEM_PIN, pin25);
    PostClick(d, IDC_ADDMODEM_TEST);
  });
  Click(page_, IDC_MODEMS_ADD);
  EXPECT_EQ(driver_.Pending(), 0u);
  EXPECT_FALSE(firstTry);
  std::vector<std::string> texts;
  for (const auto& b : boxes.calls) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Initialised modem at 115200 bps",
                                             "Invalid PIN --\r\n\r\n\r\n+CME ERROR: 16\r\n",
                                             "Initialised modem at 115200 bps", "Modem successfully tested!"}));
  std::vector<std::string> heard = s51.Heard();
  EXPECT_TRUE(Has(heard, "AT+CPIN=\"" + pin25.substr(0, 19) + "\"")) << testing::PrintToString(heard);
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST),
            (std::vector<std::string>{"com52:\tcom52:\tSaveRoute=com52:",
                                      "COM51:\tCOM51:\tPIN=" + pin25.substr(0, 19)}));
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniValue("PELDOR", "Modem2"), "COM51:");
  EXPECT_EQ(IniValue("Modem - COM51:", "PIN"), pin25.substr(0, 19));
}

// Pictures of both dialogs as a user meets them (saved only when
// TARVEX_SHOT_DIR names a directory, as `make screenshots` does).
// Pictures of both dialogs as a user meets them, saved only when
// TARVEX_SHOT_DIR names a directory (`make screenshots`).
class ModemShots : public ModemPage {
 protected:
  void SetUp() override {
    ModemPage::SetUp();
    WriteIni(
        "[PELDOR]\r\nModem1=COM3:\r\n[Modem - COM3:]\r\nRouteName=Main modem\r\nPhoneNumber=+4930123456\r\n"
        "PIN=1234\r\nReceiveSMS=Yes\r\nReceiveMMS=Yes\r\nReceiveTo=SM\r\nRoute1=+4930\r\nRoute2=+4940\r\n");
    Open();
  }
};

TEST_F(ModemShots, Routing) {
  bool shown = false;
  driver_.When("Modem Connection", [&](HWND d) {
    shown = true;
    SaveWindowShot(d, "dialog-routing");
    PostClick(d, IDCANCEL);
  });
  Click(page_, IDC_MODEMS_PROPERTIES);
  EXPECT_TRUE(shown);
}

TEST_F(ModemShots, AddModem) {
  FastClock clock;
  ModemSim sim({.port = 51, .speed = 9600});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  std::string buffer;
  EXPECT_TRUE(DriveModal(
      [&] {
        DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ADDMODEM", page_, tarvex::modem::AddModemDialogProc,
                        (LPARAM)&buffer);
      },
      "Add Modem",
      [](HWND d) {
        SetText(d, IDC_ADDMODEM_PIN, "1234");
        SaveWindowShot(d, "dialog-addmodem");
        PostClick(d, IDCANCEL);
      }));
}

TEST_F(ModemPage, PropertiesOpensTheModemDialog) {
  WriteIni("[PELDOR]\r\nModem1=COM3:\r\n[Modem - COM3:]\r\nRouteName=Main\r\nReceiveSMS=No\r\nReceiveMMS=No\r\n");
  Open();
  driver_.When("Modem Connection", [](HWND d) {
    SetText(d, IDC_ROUTING_PHONE, "+4930");
    PostClick(d, IDOK);
  });
  Click(page_, IDC_MODEMS_PROPERTIES);
  EXPECT_EQ(driver_.Pending(), 0u);
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST),
            std::vector<std::string>{"Main (COM3:)\tCOM3:\tPhoneNumber=+4930"});
}

TEST_F(ModemPage, TestWithoutTheGatewayRunsAtOnce) {
  FastClock clock;
  ModemSim sim({.port = 57, .speed = 115200, .pin = "4321"});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  RemoveRegistration("TarvexSMS");
  // the PIN comes from the entry's pending settings before the file
  WriteIni("[PELDOR]\r\nModem1=COM57:\r\n[Modem - COM57:]\r\nPIN=1111\r\n");
  Open();
  driver_.When("Modem Connection", [](HWND d) {
    SetText(d, IDC_ROUTING_PIN, "4321");
    PostClick(d, IDOK);
  });
  Click(page_, IDC_MODEMS_PROPERTIES);
  MessageBoxRecorder boxes;
  Click(page_, IDC_MODEMS_TEST);
  std::vector<std::string> texts;
  for (const auto& b : boxes.calls) texts.push_back(b.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Initialised modem at 115200 bps", "Modem successfully tested!"}));
  EXPECT_TRUE(Has(sim.Heard(), "AT+CPIN=\"4321\""));
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST).size(), 1u);
}

TEST_F(ModemPage, TestWithTheGatewayRunningStopsAndStartsIt) {
  FastClock clock;
  ModemSim sim({.port = 55, .speed = 115200});
  ASSERT_TRUE(sim.Started()) << sim.Error();
  WriteIni("[PELDOR]\r\nModem1=COM55:\r\nModem2=COM56:\r\n");
  std::string log = ProgramDirForTests() + "PELDORNT.LOG";
  DeleteFileA(log.c_str());
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  Click(page_, IDC_MODEMS_TEST);
  ASSERT_GE(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Service must be temporarily stopped to permit the connection to be tested.\r\n\r\nContinue?");
  EXPECT_EQ(boxes.calls[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes.calls.back().text, "Modem successfully tested!");
  EXPECT_TRUE(WaitForState("TarvexSMS", SERVICE_RUNNING));
  std::string text = ReadText(log);
  size_t stop = text.find("stopped"), again = text.find("running", text.find("running") + 1);
  EXPECT_NE(stop, std::string::npos) << text;
  EXPECT_NE(again, std::string::npos) << text;
  EXPECT_LT(stop, again) << text;
  EXPECT_TRUE(Has(sim.Heard(), "AT+CMGS=86"));

  // COM56 is not there: the test fails and the page offers to drop it
  size_t before = boxes.calls.size();
  SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, 1, 0);
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  Click(page_, IDC_MODEMS_TEST);
  std::vector<std::string> texts;
  for (size_t i = before; i < boxes.calls.size(); ++i) texts.push_back(boxes.calls[i].text);
  ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[1].rfind("Unable to access modem at COM56: -- Error 2 -- ", 0), 0u);
  EXPECT_EQ(texts[2], "Unable to access modem, ensure that it is powered on and passes diagnostic tests.");
  EXPECT_EQ(texts[3], "Modem is not functioning properly.  It will be removed from the selected list.");
  EXPECT_EQ(boxes.calls.back().type, UINT(MB_OKCANCEL | MB_ICONSTOP));
  EXPECT_EQ(ListItems(page_, IDC_MODEMS_LIST), std::vector<std::string>{"COM55:\tCOM55:\tSaveRoute=COM55:"});
}
}  // namespace
