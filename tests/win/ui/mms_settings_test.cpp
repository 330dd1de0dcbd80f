// DIALOG_MMSSETTINGS under Wine, opened from the real modem dialog with the
// test WAPDIAL.DLL (tests/fixtures/wapdial) in place of the dial-up library:
// the keys it writes, the lists it offers, the connection test's paths and
// the order of its library calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/DIALOG_MMSSETTINGS.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_ROUTING.h"
#include "dialogs/WAITDLG.h"
#include "debuglog/dialog_debug.h"
#include "modem/dialog_mmssettings.h"
#include "modem/modem_dialogs.h"
#include "modem/system_reboot.h"
#include "modem/wait_dialog.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/modem_sim.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/services.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "tests/support/unwritable_file.h"
#include "tests/support/user_accounts.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_shot.h"
#include "win/config.h"
#include "win/window_text.h"

namespace {
using namespace tarvex::test;
using Lines = std::vector<std::string>;

// The whole text is compared, so a wording change in the program must be made here too. Both tests
// that expect it use a connection named as a bare COM port with no MMSURL stored.
const char* const kComWarning =
    "Warning:  Receiving MMS messages will usually not work when connecting directly to a COM port without a "
    "Windows Modem Driver.\r\n\r\nFor best results, please use Phone & Modem Options in the Windows Control Panel "
    "to define a modem driver for this modem.  Then define the modem to TarvexSMS using the named modem driver "
    "instead of a direct COM port reference.\r\n\r\nIf your modem does not have a modem driver, use the Windows "
    "Standard 33600bps Modem Driver.\r\n\r\nContinue defining MMS Settings using this modem as a direct COM port "
    "reference?";
// Every connection test pressed in this file meets this question first. Only Yes lets the test go
// on, and AdministratorQuestionDeclinedEndsTheTest checks that No and Cancel reach no library
// call.
const char* const kAdminQuestion =
    "Administrator rights may be required to configure the network connection.\r\n\r\nIf you continue, Windows "
    "might ask you to confirm that you will allow this application to assume administrator rights to perform this "
    "task.\r\n\r\nDo you wish to continue?";

// The test library reads its answers from this file beside the program, and Library() rewrites it
// before each press.
std::string FixtureIni() { return ProgramDirForTests() + "WAPDIALFIXTURE.INI"; }
// The library appends one line per call, the call's name and then its arguments separated by |.
// Calls() reads these lines back.
std::string CallLog() { return ProgramDirForTests() + "WAPDIALCALLS.LOG"; }

// What the test library answers; the call log starts empty.
void Library(const std::string& fixture) {
  // The [Fixture] header is written here, so callers pass only keys and any further sections.
  // Binary mode keeps the \r\n line ends as given. The temporary stream is closed at the end of
  // the statement, before the log is deleted.
  std::ofstream(FixtureIni(), std::ios::binary) << "[Fixture]\r\n" << fixture;
  // With the log gone, Calls() sees only calls made after this point. A log that was never created
  // reads as an empty list.
  DeleteFileA(CallLog().c_str());
}

// Returns an empty list when the log does not exist, because the stream then fails to open and the
// loop never runs.
Lines Calls() {
  Lines out;
  std::ifstream in(CallLog(), std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The calls of a connection test: the list filling of the dialog's opening
// and the look-ups of a chosen connection left out.
Lines TestCalls() {
  Lines out;
  // rfind with position 0 can only match at the start, so this is a prefix test. For example,
  // "RasGetModemName Office VPN" is dropped, while "WSPRasDial ..." and "ModemAllocate ..." are
  // kept.
  for (const std::string& c : Calls())
    if (c.rfind("RasLoadListOrComboBox", 0) != 0 && c.rfind("RasGet", 0) != 0) out.push_back(c);
  return out;
}

// The decimal form in which the handle is expected to appear in the log after ModemRelease.
std::string Handle() { return std::to_string(0x5a17); }

// Message box texts in the order the boxes came up, for comparing whole sequences at once.
Lines Texts(const MessageBoxRecorder& boxes) {
  Lines out;
  for (const auto& b : boxes.calls) out.push_back(b.text);
  return out;
}

// Turns the BOOL from IsWindowEnabled into a plain bool so it compares directly in EXPECT_TRUE and
// EXPECT_EQ.
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
bool Visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }

Lines ComboItems(HWND d, int id) {
  Lines out;
  HWND c = GetDlgItem(d, id);
  // The item count is read once before the loop, so the list must not change while it is being
  // read.
  for (int i = 0, n = (int)SendMessageA(c, CB_GETCOUNT, 0, 0); i < n; ++i) out.push_back(tarvex::ComboItemText(c, i));
  return out;
}

std::string Selected(HWND d, int id) {
  int i = (int)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
  return i < 0 ? "<none>" : tarvex::ComboItemText(GetDlgItem(d, id), i);
}

// Selects a line as the user does: the combo tells its dialog.
void Choose(HWND d, int id, const std::string& line) {
  // A start index of -1 searches the whole list from the top. The match is on the full line, not a
  // prefix, and is not case-sensitive.
  LRESULT i = SendDlgItemMessageA(d, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)line.c_str());
  // An ASSERT in a void helper returns only from the helper. The caller carries on, but the
  // failure is still recorded against the test.
  ASSERT_GE(i, 0) << line;
  // CB_SETCURSEL sends no notification of its own. CBN_SELCHANGE is therefore sent by hand, so the
  // dialog fills dependent fields as it would for a user's choice.
  SendDlgItemMessageA(d, id, CB_SETCURSEL, (WPARAM)i, 0);
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, id));
}

// Records reboot requests instead of making them; the privilege must be on
// when the request comes.
struct RebootRecorder {
  // The hook stores each request's flags and whether the shutdown privilege was on at that moment.
  // It then returns `grant` as the outcome of the request, so both a granted and a refused reboot
  // can be driven.
  explicit RebootRecorder(bool grant = true) {
    tarvex::modem::SetExitWindowsHook([this, grant](unsigned flags) {
      requests.push_back(flags);
      // Sampled inside the hook, this proves the program enabled the privilege before asking, not
      // after.
      privilegeOn = ShutdownPrivilegeEnabled();
      return grant;
    });
  }
  // The hook captured `this`, so it must not outlive the recorder. A refusing hook takes its
  // place, keeping any later request away from the real reboot.
  ~RebootRecorder() { tarvex::modem::SetExitWindowsHook([](unsigned) { return false; }); }
  // Checks that SeShutdownPrivilege is enabled in the process token, not merely held. If the token
  // cannot be opened, it reports off.
  static bool ShutdownPrivilegeEnabled() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    LUID luid = {};
    LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &luid);
    // One privilege, with PRIVILEGE_SET_ALL_NECESSARY. `on` stays FALSE unless PrivilegeCheck sets
    // it.
    PRIVILEGE_SET set = {1, PRIVILEGE_SET_ALL_NECESSARY, {{luid, 0}}};
    BOOL on = FALSE;
    PrivilegeCheck(token, &set, &on);
    CloseHandle(token);
    return on != FALSE;
  }
  // One entry per request, in the order made. A test expecting exactly one reboot compares the
  // whole vector.
  std::vector<unsigned> requests;
  bool privilegeOn = false;
};

class MmsSettings : public ::testing::Test {
 protected:
  // GoogleTest calls this once for each suite, so it runs again for the derived MmsTest suite. The
  // function-local static is shared by both, so the copy is made only once per process.
  static void SetUpTestSuite() {
    // before the program's first use binds the dial-up library (then it is in use)
    static bool copied = false;
    if (copied) return;
    std::string from = OriginBinDir() + "fixtures\\wapdial\\WAPDIAL.DLL";
    // FALSE lets CopyFileA overwrite a library left by an earlier run. The ASSERT reports the
    // source path when the copy fails.
    ASSERT_TRUE(CopyFileA(from.c_str(), (ProgramDirForTests() + "WAPDIAL.DLL").c_str(), FALSE)) << from;
    copied = true;
  }
  void SetUp() override {
    PrepareOnce();
    // Together with the opener set on the next line, this makes pressing the modem dialog's MMS
    // Settings button in RunMms open the real MMS dialog.
    tarvex::modem::ConnectToSmscPage();
    tarvex::modem::SetMmsSettingsOpener(tarvex::modem::OpenMmsSettings);
    // no test may reach the real reboot request
    tarvex::modem::SetExitWindowsHook([](unsigned) { return false; });
    // The default answers: two connections separated by |, and one connection section.
    // ChosenConnectionBringsItsLoginAndModem and the second OK case expect this section's user,
    // password and COM5.
    Library("Connections=Modem: Acme GPRS|Office VPN\r\n"
            "[Connection Office VPN]\r\nUser=vpnuser\r\nPassword=vpnpass\r\nModem=COM5:\r\n");
    // Clearing the VASP account tree here means only VaspAccountsAndLocalUsers sees accounts.
    // WithoutVaspAccountsMm7IsDisabled relies on the tree being gone.
    RemoveTree(ProgramDirForTests() + "VASPOUT");
  }
  // the real request stays out of reach for the whole program
  void TearDown() override { tarvex::modem::SetExitWindowsHook([](unsigned) { return false; }); }

  // A connection section that receives MMS, so the modem dialog's button is on.
  static std::string ModemSection(const std::string& name, const std::string& keys) {
    // ReceiveMMS=Yes is what RunMms expects to find enabling the modem dialog's MMS button. `keys`
    // is appended as is, so each key must end in \r\n.
    return "[Modem - " + name + "]\r\nReceiveSMS=Yes\r\nReceiveMMS=Yes\r\n" + keys;
  }

  // The modem dialog of `connection`; "MMS Settings" pressed, `act` run on
  // the MMS dialog (it must close it), then the modem dialog cancelled.
  // Returns whether the MMS dialog opened.
  bool RunMms(const std::string& connection, const std::function<void(HWND)>& act) {
    // The modem dialog is given a pointer to a std::string, not to characters. The copy keeps the
    // caller's name untouched.
    std::string buffer = connection;
    bool opened = false;
    WindowDriver driver;
    // The three handlers are used in the order registered. The first is for the modem dialog, the
    // second for the MMS dialog it opens, and the third for the modem dialog once it is handled
    // again. A Pending() of zero afterwards shows all three ran.
    driver.When("Modem Connection", [](HWND d) {
      EXPECT_TRUE(Enabled(d, IDC_ROUTING_MMSSETTINGS));
      PostClick(d, IDC_ROUTING_MMSSETTINGS);
    });
    driver.When("MMS Settings", [&](HWND d) {
      opened = true;
      // `act` must post a close to the MMS dialog. Otherwise its modal loop never returns and the
      // last handler never runs.
      act(d);
    });
    driver.When("Modem Connection", [](HWND d) { PostClick(d, IDCANCEL); });
    DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ROUTING", nullptr, tarvex::modem::RoutingDialogProc,
                    (LPARAM)&buffer);
    EXPECT_EQ(driver.Pending(), 0u);
    return opened;
  }

  // For a dialog that may refuse to open: the button pressed, then whatever
  // MMS dialog came up is cancelled and so is the modem dialog.
  bool RunMmsMayRefuse(const std::string& connection) {
    std::string buffer = connection;
    bool opened = false;
    WindowDriver driver;
    driver.When("Modem Connection", [](HWND d) { PostClick(d, IDC_ROUTING_MMSSETTINGS); });
    // No MMS-dialog handler is registered here, so the test ends the same way whether the dialog
    // opened or not. `opened` records whether an MMS window existed when the modem dialog was
    // handled the second time.
    driver.When("Modem Connection", [&](HWND d) {
      HWND mms = FindWindowA(nullptr, "MMS Settings");
      opened = mms != nullptr;
      if (mms) PostClick(mms, IDCANCEL);
      PostClick(d, IDCANCEL);
    });
    DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ROUTING", nullptr, tarvex::modem::RoutingDialogProc,
                    (LPARAM)&buffer);
    EXPECT_EQ(driver.Pending(), 0u);
    return opened;
  }
};

TEST_F(MmsSettings, ComPortWithoutMmsUrlWarnsAndNoWritesNothing) {
  // Both refusing answers must leave the dialog closed and the file as it was.
  for (int answer : {IDNO, IDCANCEL}) {
    WriteIni("[PELDOR]\r\nModem1=COM3:\r\n" + ModemSection("COM3:", "UseDial=Yes\r\nAPN=keep\r\n"));
    // The file's whole text is compared afterwards, so even a rewrite that changes nothing but the
    // order or spacing of keys would fail the test.
    std::string before = ReadText(tarvex::App().iniPath);
    MessageBoxRecorder boxes;
    boxes.Answer(answer);
    EXPECT_FALSE(RunMmsMayRefuse("COM3:")) << answer;
    ASSERT_EQ(Texts(boxes), Lines{kComWarning});
    // The box must offer three choices with a warning icon. Only Yes goes on to the MMS dialog.
    EXPECT_EQ(boxes.calls[0].type, UINT(MB_YESNOCANCEL | MB_ICONWARNING));
    EXPECT_EQ(ReadText(tarvex::App().iniPath), before);
  }
}

TEST_F(MmsSettings, ComPortWarningYesOpensWithThePortAsModemUsed) {
  WriteIni("[PELDOR]\r\nModem1=COM3:\r\n" + ModemSection("COM3:", ""));
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  EXPECT_TRUE(RunMms("COM3:", [](HWND d) {
    // After Yes, the port itself is preselected as the modem and no network connection is chosen.
    // Cancel then stores no UseDial.
    EXPECT_EQ(Selected(d, IDC_MMS_MODEM), "COM3:");
    EXPECT_EQ(Selected(d, IDC_MMS_CONNECTION), "<none>");
    PostClick(d, IDCANCEL);
  }));
  EXPECT_EQ(Texts(boxes), Lines{kComWarning});
  EXPECT_FALSE(IniHasKey("Modem - COM3:", "UseDial"));
}

TEST_F(MmsSettings, GprsModemOfTheConnectionIsPreselectedWithoutWarning) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem2=COM9:\r\n" + ModemSection("Acme GPRS", "UseDial=Yes\r\n"));
  MessageBoxRecorder boxes;
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    // The connection list holds exactly the library's connections, in the order the fixture gives
    // them.
    EXPECT_EQ(ComboItems(d, IDC_MMS_CONNECTION), (Lines{"Modem: Acme GPRS", "Office VPN"}));
    EXPECT_EQ(Selected(d, IDC_MMS_CONNECTION), "Modem: Acme GPRS");
    // COM connections of the list beside "(none)"; TAPI offers no modems under Wine
    Lines modems = ComboItems(d, IDC_MMS_MODEM);
    // Entries after the first two depend on the machine's serial ports, so only the first two are
    // pinned.
    ASSERT_GE(modems.size(), 2u);
    EXPECT_EQ(Lines(modems.begin(), modems.begin() + 2), (Lines{"(none)", "COM9:"}));
    EXPECT_TRUE(Enabled(d, IDC_MMS_APN));
    EXPECT_TRUE(Enabled(d, IDC_MMS_TEST));
    PostClick(d, IDCANCEL);
  }));
  EXPECT_TRUE(boxes.calls.empty()) << testing::PrintToString(Texts(boxes));
  Lines calls = Calls();
  ASSERT_FALSE(calls.empty());
  // The list filling is the first library call. It logs the combo's control id and the
  // CB_ADDSTRING message number in decimal.
  EXPECT_EQ(calls[0], "RasLoadListOrComboBox " + std::to_string(IDC_MMS_CONNECTION) + "|" + std::to_string(CB_ADDSTRING));
}

// Serial ports that open are offered after the sorted lines, in port order,
// unless the connection list already names them.
TEST_F(MmsSettings, FreeSerialPortsFollowTheSortedLines) {
  // Ports 9 and 12 open. Port 9 is already named by Modem2, so it must not be added a second time.
  ModemSim listed({.port = 9, .speed = 115200});
  ModemSim free({.port = 12, .speed = 115200});
  ASSERT_TRUE(listed.Started() && free.Started()) << listed.Error() << free.Error();
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem2=COM9:\r\nModem3=com11:\r\n" +
           ModemSection("Acme GPRS", "MMSURL=x\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    Lines m = ComboItems(d, IDC_MMS_MODEM);
    ASSERT_GE(m.size(), 4u) << testing::PrintToString(m);
    // The sort ignores case. "com11:" comes before "COM9:" because '1' sorts before '9', and a
    // case-sensitive sort would put "COM9:" first.
    EXPECT_EQ(Lines(m.begin(), m.begin() + 3), (Lines{"(none)", "com11:", "COM9:"})) << testing::PrintToString(m);
    EXPECT_EQ(std::count(m.begin(), m.end(), "COM9:"), 1) << testing::PrintToString(m);
    EXPECT_NE(std::find(m.begin() + 3, m.end(), "COM12:"), m.end()) << testing::PrintToString(m);
    std::vector<int> ports;
    // Skipping the first three characters reads the port number, so "COM12:" gives 12, with atoi
    // stopping at the colon. This checks that the added ports come in rising order.
    for (auto it = m.begin() + 3; it != m.end(); ++it) ports.push_back(atoi(it->c_str() + 3));
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end())) << testing::PrintToString(m);
    PostClick(d, IDCANCEL);
  }));
}

TEST_F(MmsSettings, ModemsPastAGapInTheListAreOffered) {
  // Modem2 is missing, yet Modem3 must still be read and offered once.
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem3=COM91:\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    Lines m = ComboItems(d, IDC_MMS_MODEM);
    EXPECT_EQ(std::count(m.begin(), m.end(), "COM91:"), 1) << testing::PrintToString(m);
    PostClick(d, IDCANCEL);
  }));
}

TEST_F(MmsSettings, OkWritesTheKeysInTheirStoredForms) {
  struct Case {
    const char* what;
    std::string section;
    std::function<void(HWND)> edit;
    std::vector<std::pair<const char*, const char*>> keys;  // nullptr value: key absent
  } cases[] = {
      {"http:// and leading zeros dropped; (none) stores no UseModem; e-mail without @ stores no routing",
       "MMSURL=old\r\nUseModem=COM9:\r\nMMSRouting=someone@example.com\r\n",
       [](HWND d) {
         SetText(d, IDC_MMS_URL, "HTTP://mms.example.com/mms");
         SetCheck(d, IDC_MMS_USEDIAL, true);
         Choose(d, IDC_MMS_CONNECTION, "Modem: Acme GPRS");
         SetText(d, IDC_MMS_GATEWAY, "010.001.000.009  ");
         SetText(d, IDC_MMS_APN, "internet");
         SetText(d, IDC_MMS_LOGIN, "");
         SetText(d, IDC_MMS_PASSWORD, "pw word");
         Choose(d, IDC_MMS_MODEM, "(none)");
         // The stored MMSRouting holds an address, so e-mail routing is checked on opening. An
         // address typed without @ then removes the key rather than storing it.
         EXPECT_TRUE(Checked(d, IDC_MMS_TO_EMAIL));
         SetText(d, IDC_MMS_EMAIL, "someone.example.com");
       },
       {{"MMSURL", "mms.example.com/mms"},
        {"UseDial", "Yes"},
        {"DialUpProfile", "Modem: Acme GPRS"},
        {"WAPGatewayIP", "10.1.0.9"},
        {"APN", "internet"},
        {"APNLogin", nullptr},
        {"APNPass", "pw word"},
        {"UseModem", nullptr},
        {"MMSRouting", nullptr}}},
      {"a gateway name is kept less its trailing blanks; e-mail with @",
       "MMSURL=mms.example.com\r\nUseDial=Yes\r\n",
       [](HWND d) {
         // Choosing this connection fills login and password from the library. They end up in
         // APNLogin and APNPass without being typed.
         Choose(d, IDC_MMS_CONNECTION, "Office VPN");
         SetText(d, IDC_MMS_GATEWAY, "wap.example.com   ");
         Choose(d, IDC_MMS_MODEM, "COM9:");
         SetCheck(d, IDC_MMS_TO_EMAIL, true);
         SetText(d, IDC_MMS_EMAIL, "ops@example.com");
       },
       {{"WAPGatewayIP", "wap.example.com"},
        {"DialUpProfile", "Office VPN"},
        {"UseModem", "COM9:"},
        {"MMSRouting", "ops@example.com"},
        {"APNLogin", "vpnuser"},
        {"APNPass", "vpnpass"}}},
      {"clearing the dial-up box deletes the six keys",
       "MMSURL=mms.example.com\r\nUseDial=Yes\r\nWAPGatewayIP=10.0.0.1\r\nDialUpProfile=Office VPN\r\n"
       "UseModem=COM9:\r\nAPN=internet\r\nAPNLogin=me\r\nAPNPass=pw\r\nMMSRouting=a@b\r\n",
       [](HWND d) {
         // The stored keys are shown on opening. Clearing the box disables the dial-up fields at
         // once, before OK.
         EXPECT_TRUE(Checked(d, IDC_MMS_USEDIAL));
         EXPECT_EQ(Selected(d, IDC_MMS_CONNECTION), "Office VPN");
         EXPECT_EQ(Selected(d, IDC_MMS_MODEM), "COM9:");
         EXPECT_EQ(GetText(d, IDC_MMS_APN), "internet");
         SetCheck(d, IDC_MMS_USEDIAL, false);
         for (int id : {IDC_MMS_CONNECTION, IDC_MMS_GATEWAY, IDC_MMS_APN, IDC_MMS_LOGIN, IDC_MMS_PASSWORD,
                        IDC_MMS_MODEM, IDC_MMS_TEST, IDC_MMS_MODEM_NOTE})
           EXPECT_FALSE(Enabled(d, id)) << id;
       },
       {{"UseDial", "No"},
        {"WAPGatewayIP", nullptr},
        {"DialUpProfile", nullptr},
        {"UseModem", nullptr},
        {"APN", nullptr},
        {"APNLogin", nullptr},
        {"APNPass", nullptr},
        {"MMSURL", "mms.example.com"},
        {"MMSRouting", "a@b"}}},
  };
  // The file is rewritten for every case, so no case sees keys written by the one before.
  for (const Case& c : cases) {
    WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem2=COM9:\r\n" + ModemSection("Acme GPRS", c.section));
    MessageBoxRecorder boxes;
    EXPECT_TRUE(RunMms("Acme GPRS", [&](HWND d) {
      c.edit(d);
      PostClick(d, IDOK);
    })) << c.what;
    EXPECT_TRUE(boxes.calls.empty()) << c.what << testing::PrintToString(Texts(boxes));
    // A nullptr value means the key must be absent. An empty value is not accepted in its place.
    for (const auto& [key, value] : c.keys) {
      if (value)
        EXPECT_EQ(IniValue("Modem - Acme GPRS", key), value) << c.what << ": " << key;
      else
        EXPECT_FALSE(IniHasKey("Modem - Acme GPRS", key)) << c.what << ": " << key;
    }
  }
}

TEST_F(MmsSettings, StoredFormsShowWhenOpenedAgain) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\nMMSRouting=a@b\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    SetText(d, IDC_MMS_URL, "http://mms.example.com/");
    SetText(d, IDC_MMS_EMAIL, "no at sign");
    PostClick(d, IDOK);
  }));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    EXPECT_EQ(GetText(d, IDC_MMS_URL), "mms.example.com/");
    // The address without @ was not stored, so routing falls back to MMS-IN and the e-mail field
    // opens disabled.
    EXPECT_TRUE(Checked(d, IDC_MMS_TO_MMSIN));
    EXPECT_FALSE(Checked(d, IDC_MMS_TO_EMAIL));
    EXPECT_FALSE(Enabled(d, IDC_MMS_EMAIL));
    PostClick(d, IDCANCEL);
  }));
}

TEST_F(MmsSettings, VaspAccountsAndLocalUsers) {
  std::string vaspOut = ProgramDirForTests() + "VASPOUT\\";
  CreateDirectoryA(vaspOut.c_str(), nullptr);
  // Only MM7 accounts are offered, whatever the case of the protocol name. The EAIF account and
  // the directory whose name starts with a dot are left out, so the list is vasp1 and vasp4.
  for (auto [dir, protocol] : {std::pair{"vasp1", "mm7"}, std::pair{"vasp2", "EAIF"}, std::pair{".vasp3", "MM7"},
                               std::pair{"vasp4", "MM7"}}) {
    CreateDirectoryA((vaspOut + dir).c_str(), nullptr);
    std::ofstream(vaspOut + dir + "\\VASP.INI", std::ios::binary) << "[VASP]\r\nProtocol=" << protocol << "\r\n";
  }
  FreshUsers("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\nMMSRouting=vasp4\r\n"));
  // A user is offered when it accepts received messages and has a login: SMTP login, or web login
  // not disabled. Traced through the four accounts, "web" and "smtp" are offered, while "noaccept"
  // refuses received messages and "nologin" has neither kind.
  auto user = [](const char* name, bool accept, bool smtp, bool webDisabled) {
    Account a(name);
    a.record.acceptReceived = accept;
    a.record.smtpLogin = smtp;
    a.record.webLoginDisabled = webDisabled;
    return a;
  };
  ASSERT_TRUE(AddAccount(user("web", true, false, false)));
  ASSERT_TRUE(AddAccount(user("smtp", true, true, true)));
  ASSERT_TRUE(AddAccount(user("noaccept", false, true, false)));
  ASSERT_TRUE(AddAccount(user("nologin", true, false, true)));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    EXPECT_EQ(ComboItems(d, IDC_MMS_VASP), (Lines{"vasp1", "vasp4"}));
    EXPECT_TRUE(Checked(d, IDC_MMS_TO_VASP));
    EXPECT_EQ(Selected(d, IDC_MMS_VASP), "vasp4");
    EXPECT_TRUE(Enabled(d, IDC_MMS_VASP));
    // Only the combo of the checked routing choice is enabled. Switching to the user choice below
    // swaps which combo is on.
    EXPECT_FALSE(Enabled(d, IDC_MMS_USER));
    Lines users = ComboItems(d, IDC_MMS_USER);
    ASSERT_EQ(users.size(), 3u) << testing::PrintToString(users);
    EXPECT_EQ(users[0], "");
    // The empty first line is fixed, but the order of the names after it is not, so only those are
    // sorted before comparing.
    std::sort(users.begin() + 1, users.end());
    EXPECT_EQ(users, (Lines{"", "smtp", "web"}));
    SetCheck(d, IDC_MMS_TO_USER, true);
    EXPECT_TRUE(Enabled(d, IDC_MMS_USER));
    EXPECT_FALSE(Enabled(d, IDC_MMS_VASP));
    Choose(d, IDC_MMS_USER, "web");
    PostClick(d, IDOK);
  }));
  // A local user is stored as the "localuser:" prefix followed by the account name.
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "MMSRouting"), "localuser:web");
  // a user no longer offered, and the empty line, fall back to the MMS-IN directory
  for (const char* stored : {"localuser:web", "LOCALUSER:nologin", "localuser:", "vasp2"}) {
    WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", std::string("MMSURL=x\r\nMMSRouting=") +
                                                                                 stored + "\r\n"));
    bool user = std::string(stored) == "localuser:web";
    EXPECT_TRUE(RunMms("Acme GPRS", [&](HWND d) {
      EXPECT_EQ(Checked(d, IDC_MMS_TO_USER), user) << stored;
      EXPECT_EQ(Checked(d, IDC_MMS_TO_MMSIN), !user) << stored;
      if (user) {
        EXPECT_EQ(Selected(d, IDC_MMS_USER), "web");
      }
      PostClick(d, IDCANCEL);
    }));
  }
}

TEST_F(MmsSettings, WithoutVaspAccountsMm7IsDisabled) {
  // SetUp removed the VASP tree, so the stored vasp1 cannot be shown. The MM7 choice is disabled
  // and routing falls back to MMS-IN.
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\nMMSRouting=vasp1\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    EXPECT_FALSE(Enabled(d, IDC_MMS_TO_VASP));
    EXPECT_TRUE(Checked(d, IDC_MMS_TO_MMSIN));
    EXPECT_TRUE(ComboItems(d, IDC_MMS_VASP).empty());
    PostClick(d, IDCANCEL);
  }));
}

TEST_F(MmsSettings, ChosenConnectionBringsItsLoginAndModem) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem2=COM5:\r\n" +
           ModemSection("Acme GPRS", "MMSURL=x\r\nUseDial=Yes\r\nAPNLogin=typed\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    EXPECT_EQ(GetText(d, IDC_MMS_LOGIN), "typed");
    // The library's login and password replace the typed ones, and the connection's modem is
    // selected in the modem list.
    Choose(d, IDC_MMS_CONNECTION, "Office VPN");
    EXPECT_EQ(GetText(d, IDC_MMS_LOGIN), "vpnuser");
    EXPECT_EQ(GetText(d, IDC_MMS_PASSWORD), "vpnpass");
    EXPECT_EQ(Selected(d, IDC_MMS_MODEM), "COM5:");
    // The APN field and its label are enabled only for a GPRS modem line.
    EXPECT_FALSE(Enabled(d, IDC_MMS_APN));
    EXPECT_FALSE(Enabled(d, IDC_MMS_APN_LABEL));
    // a GPRS modem line has no login of its own: the typed one stays
    SetText(d, IDC_MMS_LOGIN, "mine");
    Choose(d, IDC_MMS_CONNECTION, "Modem: Acme GPRS");
    EXPECT_EQ(GetText(d, IDC_MMS_LOGIN), "mine");
    EXPECT_TRUE(Enabled(d, IDC_MMS_APN));
    PostClick(d, IDCANCEL);
  }));
  // The dialog was cancelled, so the stored login is still the one from the file, not any shown in
  // the dialog.
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "APNLogin"), "typed");
  Lines calls = Calls();
  // The look-ups are made by connection name when the connection is chosen. TestCalls() filters
  // them out of the test's calls.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RasGetUserAndPassword Office VPN"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RasGetModemName Office VPN"), calls.end());
}

TEST_F(MmsSettings, TestValidation) {
  struct Case {
    const char* what;
    const char* connection;  // nullptr: none selected
    const char* gateway;
    const char* message;
    int focus;
  } cases[] = {
      {"no network connection", nullptr, "10.0.0.1", "Field is required!", IDC_MMS_CONNECTION},
      {"no gateway", "Office VPN", "", "Field is required!", IDC_MMS_GATEWAY},
      {"a gateway name", "Office VPN", "wap.example.com", "Invalid IP Address", IDC_MMS_GATEWAY},
      {"a part above 255", "Office VPN", "10.0.0.256", "Invalid IP Address", IDC_MMS_GATEWAY},
  };
  // one dialog, the test pressed once for each case
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\nUseDial=Yes\r\n"));
  // Validation runs in this order: connection first, then gateway. The gateway must be four dotted
  // numbers, each no more than 255.
  EXPECT_TRUE(RunMms("Acme GPRS", [&](HWND d) {
    for (const Case& c : cases) {
      MessageBoxRecorder boxes;
      if (c.connection)
        Choose(d, IDC_MMS_CONNECTION, c.connection);
      else
        SendDlgItemMessageA(d, IDC_MMS_CONNECTION, CB_SETCURSEL, (WPARAM)-1, 0);
      SetText(d, IDC_MMS_GATEWAY, c.gateway);
      // Focus is moved away before each press. The check after the press then proves the program
      // moved focus to the offending field.
      SetFocus(GetDlgItem(d, IDC_MMS_URL));
      Click(d, IDC_MMS_TEST);
      EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focus)) << c.what;
      ASSERT_EQ(Texts(boxes), Lines{c.message}) << c.what;
      EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONERROR)) << c.what;
      EXPECT_EQ(boxes.calls[0].caption, "Tarvex SMS/MMS Gateway v2012.11.30") << c.what;
    }
    PostClick(d, IDCANCEL);
  }));
  // A failed validation reaches no library call. Each case also showed only its one box, so the
  // administrator question is not asked either.
  EXPECT_TRUE(TestCalls().empty()) << testing::PrintToString(TestCalls());
}

// What one press of "Test Connection" showed and called.
struct TestRun {
  // `boxes` and `types` run in parallel, one entry per box in the order shown.
  Lines boxes;
  std::vector<UINT> types;
  Lines calls;
};

// One press: the library's answers, the lines chosen, the answers to the boxes.
struct Trial {
  std::string fixture;
  const char* connection;
  const char* modem;
  // The answers are handed to the boxes in order, one each.
  std::deque<int> answers;
  // Runs after the standard fields are set and before the press, to change any field for this
  // trial only.
  std::function<void(HWND)> more = nullptr;
};

class MmsTest : public MmsSettings {
 protected:
  // Opens the dialog once and presses the test once per trial.
  std::vector<TestRun> Run(const std::vector<Trial>& trials) {
    WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem2=COM5:\r\n" +
             ModemSection("Acme GPRS", "MMSURL=x\r\nUseDial=Yes\r\nAPN=internet\r\nAPNLogin=me\r\nAPNPass=pw\r\n"));
    std::vector<TestRun> runs;
    EXPECT_TRUE(RunMms("Acme GPRS", [&](HWND d) {
      for (const Trial& t : trials) {
        // The library is rewritten before each trial. The call log therefore holds only this
        // trial's calls, including the look-ups that Choose triggers, and TestCalls() drops those.
        Library("Connections=Modem: Acme GPRS|Office VPN\r\n" + t.fixture);
        MessageBoxRecorder boxes;
        for (int a : t.answers) boxes.Answer(a);
        Choose(d, IDC_MMS_CONNECTION, t.connection);
        Choose(d, IDC_MMS_MODEM, t.modem);
        // With these fields, the logged dial line takes the form held in dialOffice.
        SetText(d, IDC_MMS_GATEWAY, "http://010.0.0.9");
        SetText(d, IDC_MMS_APN, "internet");
        SetText(d, IDC_MMS_LOGIN, "me");
        SetText(d, IDC_MMS_PASSWORD, "pw");
        if (t.more) t.more(d);
        // Click waits for the dialog to handle the press, so the whole test, boxes included, is
        // over when it returns.
        Click(d, IDC_MMS_TEST);
        EXPECT_EQ(FindWindowA(nullptr, "Test in Progress"), nullptr) << "the wait dialog is closed after the test";
        TestRun run;
        for (const auto& b : boxes.calls) {
          run.boxes.push_back(b.text);
          run.types.push_back(b.type);
        }
        run.calls = TestCalls();
        runs.push_back(run);
      }
      PostClick(d, IDCANCEL);
    }));
    // Keeps one entry per trial even if the dialog never opened or an ASSERT cut the loop short.
    // Callers can then index every trial, and missing runs compare as empty.
    runs.resize(trials.size());
    return runs;
  }
  TestRun RunOne(const Trial& trial) { return Run({trial})[0]; }
  // The dial line expected for the second connection with the fields Run sets, in the form the
  // library logs it.
  const std::string dialOffice = "WSPRasDial Office VPN|internet|me|pw|http:010.0.0.9";
};

TEST_F(MmsTest, ResultPaths) {
  struct Case {
    const char* what;
    std::string fixture;
    const char* modem;
    Lines calls;
    std::string message;
    UINT type;
  } cases[] = {
      {"success: allocate, dial, hang up, release",
       "Dial=0\r\n",
       "COM5:",
       {"ModemAllocate COM5:|30|0", dialOffice, "WSPRasHangUp Office VPN", "ModemRelease " + Handle()},
       "Connection Test OK!",
       MB_OK | MB_ICONINFORMATION},
      {"WAP gateway unreachable: no hang-up",
       "Dial=1\r\n",
       "COM5:",
       {"ModemAllocate COM5:|30|0", dialOffice, "ModemRelease " + Handle()},
       "Unable to connect to WAP Gateway",
       MB_OK | MB_ICONERROR},
      {"RAS error 678 with the library's text",
       "Dial=678\r\nErrorText=The remote computer did not respond.\r\n",
       "COM5:",
       {"ModemAllocate COM5:|30|0", dialOffice, "ModemRelease " + Handle(), "WSPRasGetErrorString 678|500"},
       "Connection Failed\r\nRAS Error 678\r\nThe remote computer did not respond.",
       MB_OK | MB_ICONERROR},
      {"a general failure has no RAS line",
       "Dial=5\r\nErrorText=unused\r\n",
       "(none)",
       {dialOffice},
       "Connection Failed",
       MB_OK | MB_ICONERROR},
      {"allocation refused: nothing dialled",
       "Allocate=0\r\n",
       "COM5:",
       {"ModemAllocate COM5:|30|0"},
       "Unable to allocate modem, modem in use by TarvexSMS",
       MB_OK | MB_ICONINFORMATION},
  };
  std::vector<Trial> trials;
  // Each trial answers Yes to the administrator question, and the queue has nothing for the result
  // box.
  for (const Case& c : cases) trials.push_back({c.fixture, "Office VPN", c.modem, {IDYES}});
  std::vector<TestRun> runs = Run(trials);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const TestRun& run = runs[i];
    // The cases trace the paths. A dial result of 1 skips the hang-up. Error 678 asks for its text
    // only after release. With "(none)" as the modem, no allocation or release is made. A refused
    // allocation dials nothing.
    EXPECT_EQ(run.calls, c.calls) << c.what;
    // Exactly two boxes are expected: the administrator question and then the result.
    ASSERT_EQ(run.boxes, (Lines{kAdminQuestion, c.message})) << c.what;
    EXPECT_EQ(run.types[0], UINT(MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND)) << c.what;
    EXPECT_EQ(run.types[1], c.type) << c.what;
  }
}

TEST_F(MmsTest, AdministratorQuestionDeclinedEndsTheTest) {
  // No and Cancel must both end the test with no box after the question and no library call.
  std::vector<TestRun> runs = Run({{"Dial=0\r\n", "Office VPN", "COM5:", {IDNO}}, {"Dial=0\r\n", "Office VPN", "COM5:", {IDCANCEL}}});
  for (const TestRun& run : runs) {
    EXPECT_EQ(run.boxes, Lines{kAdminQuestion});
    EXPECT_TRUE(run.calls.empty()) << testing::PrintToString(run.calls);
  }
}

TEST_F(MmsTest, GprsContextSteps) {
  // The first look-up of the context for the APN. The last argument is 0 here and 1 in the second
  // form below.
  const std::string cid0 = "ModemGetCIDForAPN Acme GPRS|internet|0";
  const std::string cid1 = "ModemGetCIDForAPN Acme GPRS|internet|1";
  const std::string update = "ModemDriverUpdateInitStrings Acme GPRS|internet";
  const std::string dial = "WSPRasDial Modem: Acme GPRS|internet|me|pw|http:010.0.0.9";
  const std::string hangUp = "WSPRasHangUp Modem: Acme GPRS";
  const std::string release = "ModemRelease " + Handle();
  // Text of the reboot question that follows a successful driver update.
  const char* reboot =
      "TarvexSMS has updated your modem driver settings to enable GPRS connectivity.\r\n\r\n"
      "Your system must be rebooted to apply these updates.\r\n\r\nDo you wish to reboot now?";
  struct Case {
    const char* what;
    std::string fixture;
    Lines calls;
    Lines boxes;  // after the administrator question
  } cases[] = {
      {"context exists", "Cids=4\r\n", {"ModemAllocate COM5:|30|0", cid0, dial, hangUp, release},
       {"Connection Test OK!"}},
      {"no answer to GPRS commands",
       "Cids=0,0\r\n",
       {"ModemAllocate COM5:|30|0", cid0, cid1, dial, hangUp, release},
       {"Warning:  Modem is not responding to GPRS commands.  Testing will continue.", "Connection Test OK!"}},
      {"defined and found", "Cids=0,3,3\r\n", {"ModemAllocate COM5:|30|0", cid0, cid1, cid0, dial, hangUp, release},
       {"Connection Test OK!"}},
      {"driver not updated",
       "Cids=0,3,0\r\nUpdateInitStrings=0\r\n",
       {"ModemAllocate COM5:|30|0", cid0, cid1, cid0, update, dial, hangUp, release},
       {"Warning:  Modem is not responding properly to GPRS commands.  Testing will continue.",
        "Connection Test OK!"}},
      {"driver updated, no reboot",
       "Cids=0,3,0\r\nUpdateInitStrings=1\r\n",
       {"ModemAllocate COM5:|30|0", cid0, cid1, cid0, update, dial, hangUp, release},
       {reboot, "Connection Test OK!"}},
  };
  RebootRecorder reboots;
  std::vector<Trial> trials;
  // Yes answers the administrator question. Each later answer goes to the next box that comes up,
  // so in the cases with a reboot question it gets No.
  for (const Case& c : cases) trials.push_back({c.fixture, "Modem: Acme GPRS", "COM5:", {IDYES, IDNO, IDOK}});
  // no APN: the context steps are left out
  trials.push_back({"Cids=0,0\r\n", "Modem: Acme GPRS", "(none)", {IDYES}, [](HWND d) { SetText(d, IDC_MMS_APN, ""); }});
  std::vector<TestRun> runs = Run(trials);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const TestRun& run = runs[i];
    EXPECT_EQ(run.calls, c.calls) << c.what;
    ASSERT_FALSE(run.boxes.empty()) << c.what;
    EXPECT_EQ(Lines(run.boxes.begin() + 1, run.boxes.end()), c.boxes) << c.what;
  }
  EXPECT_EQ(runs.back().calls, (Lines{"WSPRasDial Modem: Acme GPRS||me|pw|http:010.0.0.9", hangUp}));
  // No trial accepted a reboot, so none was requested.
  EXPECT_TRUE(reboots.requests.empty());
}

TEST_F(MmsTest, RebootAcceptedReleasesTheModemAndAsksWindows) {
  for (bool granted : {true, false}) {
    // A fresh recorder for each pass. Its destructor at the end of the pass puts back the refusing
    // hook.
    RebootRecorder reboots(granted);
    TestRun run = RunOne({"Cids=0,3,0\r\nUpdateInitStrings=1\r\n", "Modem: Acme GPRS", "COM5:", {IDYES, IDYES}});
    // After Yes to the reboot, the modem is released and nothing is dialled. The test stops at the
    // release.
    EXPECT_EQ(run.calls, (Lines{"ModemAllocate COM5:|30|0", "ModemGetCIDForAPN Acme GPRS|internet|0",
                                "ModemGetCIDForAPN Acme GPRS|internet|1", "ModemGetCIDForAPN Acme GPRS|internet|0",
                                "ModemDriverUpdateInitStrings Acme GPRS|internet", "ModemRelease " + Handle()}));
    EXPECT_EQ(reboots.requests, std::vector<unsigned>{EWX_REBOOT});
    // The program enabled the shutdown privilege before requesting the reboot.
    EXPECT_TRUE(reboots.privilegeOn);
    ASSERT_GE(run.boxes.size(), 2u);
    EXPECT_EQ(run.types[1], UINT(MB_YESNO | MB_ICONQUESTION));
    if (granted) {
      EXPECT_EQ(run.boxes.size(), 2u);
    } else {
      ASSERT_EQ(run.boxes.size(), 3u);
      EXPECT_EQ(run.boxes[2], "Please restart your system before continuing");
      EXPECT_EQ(run.types[2], UINT(MB_OK | MB_ICONINFORMATION));
    }
  }
}

TEST_F(MmsTest, WaitDialogIsUpWhileTheTestRuns) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" +
           ModemSection("Acme GPRS", "MMSURL=x\r\nUseDial=Yes\r\nAPN=internet\r\nDialUpProfile=Modem: Acme GPRS\r\n"));
  // With "0,0" the GPRS warning comes up, so a box appears while the test is running. The third of
  // the three expected boxes is the result.
  Library("Connections=Modem: Acme GPRS\r\nCids=0,0\r\n");
  struct Seen {
    std::string text;
    bool waitShown;
    std::string waitText;
  };
  std::vector<Seen> seen;
  // The hook takes the place of a recorder and answers Yes to every box. It is cleared after the
  // dialog so later tests see no hook.
  tarvex::SetMessageBoxHook([&](const tarvex::MessageBoxCall& c) {
    HWND wait = FindWindowA(nullptr, "Test in Progress");
    // The wait dialog is looked up at the moment each box appears, with its text read only if it
    // exists.
    seen.push_back({c.text, wait && IsWindowVisible(wait), wait ? GetText(wait, IDC_WAITDLG_TEXT) : ""});
    return IDYES;
  });
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    SetText(d, IDC_MMS_GATEWAY, "10.0.0.9");
    Click(d, IDC_MMS_TEST);
    PostClick(d, IDCANCEL);
  }));
  tarvex::SetMessageBoxHook(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].waitShown) << "the administrator question comes first";
  EXPECT_TRUE(seen[1].waitShown) << seen[1].text;
  EXPECT_EQ(seen[1].waitText, "Connection test in progress.\r\n\r\nPlease be patient...");
  EXPECT_EQ(seen[2].text, "Connection Test OK!");
  EXPECT_FALSE(seen[2].waitShown);
}

TEST_F(MmsSettings, LookupOperatorSettings) {
  std::string presets = ProgramDirForTests() + "OPERATORS.INI";
  // Without the presets file, the look-up button is hidden.
  DeleteFileA(presets.c_str());
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    EXPECT_FALSE(Visible(d, IDC_MMS_LOOKUP));
    PostClick(d, IDCANCEL);
  }));

  std::ofstream(presets, std::ios::binary) << "[Telco One]\r\nAPN=internet.one\r\nLogin=one\r\nPassword=pw1\r\n"
                                              "WAPGateway=10.0.0.1\r\nMMSURL=http://mms.one/\r\n";
  std::string buffer = "Acme GPRS";
  WindowDriver driver;
  driver.When("Modem Connection", [](HWND d) { PostClick(d, IDC_ROUTING_MMSSETTINGS); });
  driver.When("MMS Settings", [](HWND d) {
    EXPECT_TRUE(Visible(d, IDC_MMS_LOOKUP));
    EXPECT_FALSE(Checked(d, IDC_MMS_USEDIAL));
    PostClick(d, IDC_MMS_LOOKUP);
  });
  driver.When("Operator Settings", [](HWND d) {
    // Selects the first entry of the operator dialog's list before OK.
    SendDlgItemMessageA(d, 100, LB_SETCURSEL, 0, 0);
    PostClick(d, IDOK);
  });
  driver.When("MMS Settings", [](HWND d) {
    EXPECT_EQ(GetText(d, IDC_MMS_APN), "internet.one");
    EXPECT_EQ(GetText(d, IDC_MMS_LOGIN), "one");
    EXPECT_EQ(GetText(d, IDC_MMS_PASSWORD), "pw1");
    EXPECT_EQ(GetText(d, IDC_MMS_GATEWAY), "10.0.0.1");
    EXPECT_EQ(GetText(d, IDC_MMS_URL), "http://mms.one/");
    // Picking an operator also checks the dial-up box and enables the dial-up fields, which were
    // off on opening.
    EXPECT_TRUE(Checked(d, IDC_MMS_USEDIAL));
    EXPECT_TRUE(Enabled(d, IDC_MMS_GATEWAY));
    PostClick(d, IDOK);
  });
  driver.When("Modem Connection", [](HWND d) { PostClick(d, IDCANCEL); });
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ROUTING", nullptr, tarvex::modem::RoutingDialogProc,
                  (LPARAM)&buffer);
  EXPECT_EQ(driver.Pending(), 0u);
  // Removed before the checks, so later tests open the dialog with the button hidden again.
  DeleteFileA(presets.c_str());
  // The edit showed the operator's URL with its scheme, but the stored key lacks it.
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "MMSURL"), "mms.one/");
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "UseDial"), "Yes");
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "WAPGatewayIP"), "10.0.0.1");
}

// OK in the MMS settings, then Cancel in the modem dialog: the MMS settings
// are already in the file, the page's entry and the other keys unchanged.
TEST_F(MmsSettings, OkHereThenCancelInTheModemDialogKeepsTheSettings) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=old\r\n"));
  auto sheet = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
      {"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
  HWND page = sheet->Page(0);
  ASSERT_NE(page, nullptr);
  // The first entry is selected so Properties opens the modem dialog of this connection.
  SendDlgItemMessageA(page, IDC_MODEMS_LIST, LB_SETCURSEL, 0, 0);
  Lines before = ListItems(page, IDC_MODEMS_LIST);
  WindowDriver driver;
  driver.When("Modem Connection", [](HWND d) {
    // This edit is made in the modem dialog, which is then cancelled. No PhoneNumber key may
    // appear.
    SetText(d, IDC_ROUTING_PHONE, "+4930");  // dropped with the Cancel below
    PostClick(d, IDC_ROUTING_MMSSETTINGS);
  });
  driver.When("MMS Settings", [](HWND d) {
    SetText(d, IDC_MMS_URL, "http://mms.new/");
    PostClick(d, IDOK);
  });
  driver.When("Modem Connection", [](HWND d) { PostClick(d, IDCANCEL); });
  Click(page, IDC_MODEMS_PROPERTIES);
  EXPECT_EQ(driver.Pending(), 0u);
  // The page's list must be unchanged even though the MMS dialog wrote to the file.
  EXPECT_EQ(ListItems(page, IDC_MODEMS_LIST), before);
  // The sheet is torn down before the file is read, so anything written while it closes is also
  // covered by the checks below.
  sheet.reset();
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "MMSURL"), "mms.new/");
  EXPECT_FALSE(IniHasKey("Modem - Acme GPRS", "PhoneNumber"));
}

TEST_F(MmsSettings, EmptyNameRefusesToOpen) {
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSSETTINGS", nullptr,
                              tarvex::modem::MmsSettingsDialogProc, (LPARAM) "");
  // An empty name ends the dialog with 0 before any window is handled, so no driver is needed.
  EXPECT_EQ(r, 0);
}

TEST_F(MmsSettings, DialogReturnsOneAfterOk) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=x\r\n"));
  std::string name = "Acme GPRS";
  INT_PTR r = -1;
  WindowDriver driver;
  // The two dialogs run one after the other, so each handler registered before a dialog serves
  // that dialog alone.
  driver.When("MMS Settings", [](HWND d) { PostClick(d, IDOK); });
  r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSSETTINGS", nullptr, tarvex::modem::MmsSettingsDialogProc,
                      (LPARAM)name.c_str());
  EXPECT_EQ(r, 1);
  driver.When("MMS Settings", [](HWND d) { PostClick(d, IDCANCEL); });
  r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSSETTINGS", nullptr, tarvex::modem::MmsSettingsDialogProc,
                      (LPARAM)name.c_str());
  EXPECT_EQ(r, 0);
}

TEST_F(MmsSettings, FileThatCannotBeWrittenKeepsTheDialogOpenAndTheFileAsItWas) {
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\n" + ModemSection("Acme GPRS", "MMSURL=old\r\nUseDial=No\r\n"));
  const std::string before = ReadText(tarvex::App().iniPath);
  std::string name = "Acme GPRS";
  MessageBoxRecorder boxes;
  UnwritableFile locked(tarvex::App().iniPath);
  ASSERT_TRUE(locked.held());
  bool openAfterRefusal = false;
  std::string fileAfterRefusal;
  WindowDriver driver;
  driver.When("MMS Settings", [&](HWND d) {
    SetText(d, IDC_MMS_URL, "http://mms.new/");
    // SendMessage returns only after the program has tried the write and refused. Visibility and
    // file contents are read right after that refusal.
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    openAfterRefusal = IsWindowVisible(d) != FALSE;
    fileAfterRefusal = ReadText(tarvex::App().iniPath);
    locked.Release();
    // The same input is sent again once the file can be written. This time it succeeds, closes the
    // dialog and returns 1.
    PostClick(d, IDOK);  // the same input, once the file can be written
  });
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSSETTINGS", nullptr,
                              tarvex::modem::MmsSettingsDialogProc, (LPARAM)name.c_str());
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(fileAfterRefusal, before);
  // Only the refusal box appears. The later successful OK shows nothing.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Unable to save the MMS settings to " + tarvex::App().iniPath +
                                     "\r\n\r\nThe file cannot be written: it may be read-only, in use by another "
                                     "program, or the disk may be full.  Nothing was changed; press OK again once "
                                     "the file can be written.");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(IniValue("Modem - Acme GPRS", "MMSURL"), "mms.new/");
}

// Pictures of the dialog and of the wait dialog, saved only when
// TARVEX_SHOT_DIR names a directory (`make screenshots`).
TEST_F(MmsSettings, ShotDialog) {
  std::string presets = ProgramDirForTests() + "OPERATORS.INI";
  std::ofstream(presets, std::ios::binary) << "[Telco One]\r\nAPN=internet.one\r\n";
  WriteIni("[PELDOR]\r\nModem1=Acme GPRS\r\nModem2=COM5:\r\n" +
           ModemSection("Acme GPRS", "MMSURL=mms.example.com/mms\r\nUseDial=Yes\r\nDialUpProfile=Modem: Acme GPRS\r\n"
                                     "WAPGatewayIP=10.0.0.9\r\nAPN=internet\r\nAPNLogin=me\r\nAPNPass=pw\r\n"
                                     "UseModem=COM5:\r\nMMSRouting=ops@example.com\r\n"));
  EXPECT_TRUE(RunMms("Acme GPRS", [](HWND d) {
    EXPECT_TRUE(Visible(d, IDC_MMS_LOOKUP));
    SaveWindowShot(d, "dialog-mmssettings");
    PostClick(d, IDCANCEL);
  }));
  DeleteFileA(presets.c_str());
}

TEST_F(MmsSettings, ShotWaitDialog) {
  HWND wait = tarvex::modem::ShowWaitDialog(nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(tarvex::WindowText(wait), "Test in Progress");
  EXPECT_EQ(GetText(wait, IDC_WAITDLG_TEXT), "Connection test in progress.\r\n\r\nPlease be patient...");
  // Pending messages are dispatched so the wait dialog has painted before the picture is taken.
  for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
  SaveWindowShot(wait, "dialog-wait");
  // The wait dialog is closed here and must no longer be a window afterwards.
  tarvex::modem::CloseWaitDialog(wait);
  EXPECT_FALSE(IsWindow(wait));
}
}  // namespace
