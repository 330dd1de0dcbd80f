// The SMPP advanced options dialog and the checks the SMPP dialog makes
// before any network traffic (fields, ports, routing list, results).
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "contracts/bindings.h"
#include "dialogs/DIALOG_SMPP.h"
#include "dialogs/DIALOG_SMPPADV.h"
#include "smsc/dialog_smpp.h"
#include "smsc/dialog_smppadv.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/window_driver.h"
#include "win/config.h"

namespace {
using namespace tarvex::test;

// Opens a dialog modally on `buffer`, runs `act` inside it, returns its result.
INT_PTR Run(const char* templateName, DLGPROC proc, const char* caption, std::string* buffer,
            std::function<void(HWND)> act) {
  // A local driver with a single handler. Zero pending afterwards proves that a window with
  // `caption` appeared.
  WindowDriver driver;
  driver.When(caption, std::move(act));
  // The buffer goes in as the dialog's LPARAM. The dialog reads the entry text from it and writes
  // its result back into it, as the tests check. There is no owner window.
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), templateName, nullptr, proc, (LPARAM)buffer);
  EXPECT_EQ(driver.Pending(), 0u);
  return r;
}

INT_PTR RunAdvanced(std::string* buffer, std::function<void(HWND)> act) {
  return Run("DIALOG_SMPPADV", tarvex::smsc::SmppAdvancedDialogProc, "SMPP Advanced Configuration Options", buffer,
             std::move(act));
}

class SmppOptions : public ::testing::Test {
 protected:
  void SetUp() override { PrepareOnce(); }
};

// Defaults for a new entry: keep-alive 58, one transmitter, and service type WEMT shown but
// disabled. The long-SMS box is unchecked while LongSMSAlt=Yes. OK without edits leaves the buffer
// as it was.
TEST_F(SmppOptions, NewConnectionDefaults) {
  WriteIni("[PELDOR]\r\n");
  std::string buffer = "SMPP - TBD\tLongSMSAlt=Yes";
  INT_PTR r = RunAdvanced(&buffer, [](HWND d) {
    EXPECT_FALSE(Checked(d, IDC_SMPPADV_LONGSMS));
    EXPECT_EQ(GetText(d, IDC_SMPPADV_KEEPALIVE), "58");
    EXPECT_EQ(GetText(d, IDC_SMPPADV_TX), "1");
    EXPECT_EQ(GetText(d, IDC_SMPPADV_SERVICETYPE), "WEMT");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_SMPPADV_SERVICETYPE)));
    EXPECT_EQ(GetText(d, IDC_SMPPADV_TX_LABEL), "# Transmitter Sessions");
    PostClick(d, IDOK);
  });
  // 1 is IDOK.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(buffer, "SMPP - TBD\tLongSMSAlt=Yes");
}

// Each case writes [SMPP - h:1], applies one edit and presses OK. The buffer then holds the name
// plus only the changed keys, and a cleared key is written as "Key=" with an empty value.
TEST_F(SmppOptions, ResultsOfEdits) {
  struct Case {
    const char* section;  // keys of SMPP - h:1
    std::function<void(HWND)> edit;
    const char* result;
  } cases[] = {
      {"LongSMSAlt=Yes\r\n",
       [](HWND d) { SendDlgItemMessageA(d, IDC_SMPPADV_CHARSET, CB_SETCURSEL, 3, 0); },
       "SMPP - h:1\tSMSCCharset=iso-8859-1\tSMSCCharsetDefault=Yes"},
      {"LongSMSAlt=Yes\r\nSMSCCharset=iso-8859-1\r\nSMSCCharsetDefault=Yes\r\n",
       [](HWND d) {
         EXPECT_EQ(SendDlgItemMessageA(d, IDC_SMPPADV_CHARSET, CB_GETCURSEL, 0, 0), 3);
         SendDlgItemMessageA(d, IDC_SMPPADV_CHARSET, CB_SETCURSEL, 2, 0);
       },
       "SMPP - h:1\tSMSCCharsetDefault="},
      {"LongSMSAlt=Yes\r\n", [](HWND d) { SetText(d, IDC_SMPPADV_TX, " 2"); },
       "SMPP - h:1\tTransmitterCount=2"},
      {"LongSMSAlt=Yes\r\nTransmitterCount=3\r\nReceiverCount=4\r\n",
       [](HWND d) {
         SetCheck(d, IDC_SMPPADV_TRANSCEIVER, true);
         EXPECT_EQ(GetText(d, IDC_SMPPADV_TX_LABEL), "# Transceiver Sessions:");
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_SMPPADV_RX)));
         SetText(d, IDC_SMPPADV_TX, "1");
       },
       "SMPP - h:1\tReceiveSingleConnection=Yes\tTransmitterCount=\tReceiverCount="},
      {"LongSMSAlt=Yes\r\n", [](HWND d) { SetText(d, IDC_SMPPADV_TX, "0"); }, "SMPP - h:1\tTransmitterCount=0"},
      {"LongSMSAlt=Yes\r\n", [](HWND d) { SetText(d, IDC_SMPPADV_KEEPALIVE, ""); }, "SMPP - h:1\tKeepAlive="},
      {"LongSMSAlt=Yes\r\n",
       [](HWND d) {
         SetCheck(d, IDC_SMPPADV_WINDOWING, true);
         EXPECT_EQ(GetText(d, IDC_SMPPADV_WINDOW), "5");
       },
       "SMPP - h:1\tWindowSize=5"},
      {"LongSMSAlt=Yes\r\n",
       [](HWND d) {
         SetCheck(d, IDC_SMPPADV_LONGSMS, true);
         SetText(d, IDC_SMPPADV_BINDTON, "1");
       },
       "SMPP - h:1\tLongSMSAlt=No\tBindTON=1"},
  };
  // The INI is rewritten for each case, so no state carries over between cases.
  for (const Case& c : cases) {
    WriteIni(std::string("[SMPP - h:1]\r\n") + c.section);
    std::string buffer = "SMPP - h:1";
    INT_PTR r = RunAdvanced(&buffer, [&](HWND d) {
      c.edit(d);
      PostClick(d, IDOK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(buffer, c.result);
  }
}

// A non-numeric count in either field, or both counts at zero, shows a box and keeps the dialog
// open. Cancel then returns 0 and leaves the buffer untouched. A zero in only one field is
// accepted, as the "0" case of ResultsOfEdits shows.
TEST_F(SmppOptions, SessionCountsAreChecked) {
  struct Case {
    const char* tx;
    const char* rx;
    const char* message;
  } cases[] = {{"x", "1", "# Sessions must be numeric"},
               {"1", "y", "# Sessions must be numeric"},
               {"0", "0", "# Sessions cannot be zero"}};
  for (const Case& c : cases) {
    WriteIni("");
    std::string buffer = "SMPP - TBD";
    MessageBoxRecorder boxes;
    INT_PTR r = RunAdvanced(&buffer, [&](HWND d) {
      SetText(d, IDC_SMPPADV_TX, c.tx);
      SetText(d, IDC_SMPPADV_RX, c.rx);
      // Click is synchronous, so the box has already been recorded before Cancel is posted.
      Click(d, IDOK);
      PostClick(d, IDCANCEL);  // still open after the message
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(buffer, "SMPP - TBD");
    ASSERT_EQ(boxes.calls.size(), 1u) << c.tx << c.rx;
    EXPECT_EQ(boxes.calls[0].text, c.message);
  }
}

INT_PTR RunSmpp(std::string* buffer, std::function<void(HWND)> act) {
  return Run("DIALOG_SMPP", tarvex::smsc::SmppDialogProc, "SMPP Connection", buffer, std::move(act));
}

// An empty host or port is "required". A port that is not a number in 1..65535 is invalid. Each
// failure moves focus to the field at fault, and Cancel leaves the buffer empty.
TEST_F(SmppOptions, HostAndPortChecks) {
  struct Case {
    const char* host;
    const char* port;
    const char* message;
    int focus;
  } cases[] = {{"", "1", "Field is required", IDC_SMPP_HOST},
               {"h", "", "Field is required", IDC_SMPP_PORT},
               {"h", "0", "Invalid Port Number", IDC_SMPP_PORT},
               {"h", "65536", "Invalid Port Number", IDC_SMPP_PORT},
               {"h", "abc", "Invalid Port Number", IDC_SMPP_PORT}};
  WriteIni("");
  for (const Case& c : cases) {
    std::string buffer;
    MessageBoxRecorder boxes;
    INT_PTR r = RunSmpp(&buffer, [&](HWND d) {
      SetText(d, IDC_SMPP_HOST, c.host);
      SetText(d, IDC_SMPP_PORT, c.port);
      Click(d, IDOK);
      // Checked right after the failed OK, while focus still reflects the check.
      EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focus)) << c.host << ":" << c.port;
      PostClick(d, IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(buffer, "");
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, c.message);
  }
}

// With 4999 routes loaded, adding a listed number only selects it and clears the field. A new
// number becomes entry 5000 and is selected. One more is refused with a single box.
TEST_F(SmppOptions, RoutingListAddsOnceAndStopsAt5000) {
  std::string section = "[SMPP - h:1]\r\n";
  // Route1..Route4999 hold 440001..444999, so "440001" is at index 0.
  for (int i = 1; i <= 4999; ++i) section += "Route" + std::to_string(i) + "=" + std::to_string(440000 + i) + "\r\n";
  WriteIni(section);
  std::string buffer = "SMPP - h:1";
  MessageBoxRecorder boxes;
  RunSmpp(&buffer, [&](HWND d) {
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_SMPP_ROUTES, LB_GETCOUNT, 0, 0), 4999);
    SetText(d, IDC_SMPP_RECIPIENT, "440001");  // already listed: selected, not added
    Click(d, IDC_SMPP_ROUTE_ADD);
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_SMPP_ROUTES, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetText(d, IDC_SMPP_RECIPIENT), "");
    SetText(d, IDC_SMPP_RECIPIENT, "99");
    Click(d, IDC_SMPP_ROUTE_ADD);
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_SMPP_ROUTES, LB_GETCOUNT, 0, 0), 5000);
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_SMPP_ROUTES, LB_GETCURSEL, 0, 0), 4999);
    EXPECT_TRUE(boxes.calls.empty());
    SetText(d, IDC_SMPP_RECIPIENT, "100");
    Click(d, IDC_SMPP_ROUTE_ADD);
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_SMPP_ROUTES, LB_GETCOUNT, 0, 0), 5000);
    PostClick(d, IDCANCEL);
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Maximum entries in list");
}

// Pending settings in the buffer take precedence over the section. Host and port come from the
// name "SMPP - h:1". The override box is disabled by an empty sender, the MMS box by unchecking
// Receive, and SSL is shown only when App().sslAvailable is set. Cancel leaves the buffer
// unchanged.
TEST_F(SmppOptions, CommonFieldsFromPendingSettingsOrTheSection) {
  WriteIni("[SMPP - h:1]\r\nRouteName=Main\r\nUserName=old\r\nSenderAddress=TARVEX\r\nSenderAddressOverride=No\r\n"
           "RoutePrefOnly=Yes\r\nReceive=Yes\r\nSMPPVersion=v3.3\r\n");
  std::string buffer = "SMPP - h:1\tSaveRoute=SMPP - h:1\tUserName=new\tRouteName=";
  RunSmpp(&buffer, [&](HWND d) {
    EXPECT_EQ(GetText(d, IDC_SMPP_HOST), "h");
    EXPECT_EQ(GetText(d, IDC_SMPP_PORT), "1");
    EXPECT_EQ(GetText(d, IDC_SMPP_ROUTENAME), "SMPP - h:1");  // empty pending value wins
    EXPECT_EQ(GetText(d, IDC_SMPP_USER), "new");
    EXPECT_TRUE(Checked(d, IDC_SMPP_V33));
    EXPECT_FALSE(Checked(d, IDC_SMPP_ANYTRAFFIC));
    EXPECT_FALSE(Checked(d, IDC_SMPP_OVERRIDE));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_SMPP_OVERRIDE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_SMPP_MMS)));
    SetText(d, IDC_SMPP_SENDER, "");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_SMPP_OVERRIDE)));
    SetCheck(d, IDC_SMPP_RECEIVE, false);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_SMPP_MMS)));
    EXPECT_EQ(IsWindowVisible(GetDlgItem(d, IDC_SMPP_SSL)) != FALSE, tarvex::App().sslAvailable);
    PostClick(d, IDCANCEL);
  });
  EXPECT_EQ(buffer, "SMPP - h:1\tSaveRoute=SMPP - h:1\tUserName=new\tRouteName=");
}
}  // namespace
