// Pictures of the connection dialogs for the operator's guide: a stored
// connection of each kind opened with Properties from the SMSC page, as an
// operator meets it. The pictures are saved when TARVEX_SHOT_DIR names a
// directory (`make screenshots`); the checks hold either way: the dialog
// opens on the stored connection and Cancel leaves the entry alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "contracts/bindings.h"
#include "dialogs/DIALOG_CIMD.h"
#include "dialogs/DIALOG_HTTP.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_SMPP.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "dialogs/DIALOG_UCP.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/smsc_dialog_fixture.h"
#include "tests/support/window_driver.h"
#include "tests/support/window_shot.h"

namespace {
using namespace tarvex::test;

class ConnectionShots : public SmscDialogTest {
 protected:
  // Opens the stored connection `name` (with `keys`) and checks the field
  // `id` shows `shown` before the picture is taken.
  void Shoot(const std::string& name, const std::string& keys, const std::string& caption, int id,
             const std::string& shown, const std::string& picture) {
    WriteIni("[PELDOR]\r\nModem1=" + name + "\r\n[" + name + "]\r\n" + keys);
    Open();
    std::vector<std::string> before = Entries();
    bool opened = false;
    driver_.When(caption, [&](HWND d) {
      opened = true;
      EXPECT_EQ(GetText(d, id), shown);
      SaveWindowShot(d, picture);
      PostClick(d, IDCANCEL);
    });
    SendMessageA(GetDlgItem(page_, IDC_MODEMS_LIST), LB_SETCURSEL, 0, 0);
    Click(page_, IDC_MODEMS_PROPERTIES);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Entries(), before);
  }
};

// The chooser that Add opens, with every kind offered (all three protocol
// libraries are there) and the modem preselected; Cancel adds nothing.
TEST_F(ConnectionShots, TypeChooser) {
  ASSERT_TRUE(tarvex::Libs().ucp.Bound() && tarvex::Libs().cimd.Bound());
  WriteIni("[PELDOR]\r\n");
  Open();
  bool opened = false;
  driver_.When("SMSC Connection Type", [&](HWND d) {
    opened = true;
    EXPECT_TRUE(Checked(d, IDC_SMSCTYPE_MODEM));
    for (int kind : {IDC_SMSCTYPE_SMPP, IDC_SMSCTYPE_HTTP, IDC_SMSCTYPE_UCP, IDC_SMSCTYPE_CIMD})
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kind))) << kind;
    SaveWindowShot(d, "dialog-smsctype");
    PostClick(d, IDCANCEL);
  });
  Click(page_, IDC_MODEMS_ADD);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(ConnectionShots, Smpp) {
  ASSERT_TRUE(tarvex::Libs().smpp.Bound());
  Shoot("SMPP - smsc.example.net:2775",
        "RouteName=Main SMSC\r\nUserName=tarvex\r\nPassword=secret\r\nReceive=Yes\r\nSenderAddress=TARVEX\r\n"
        "SenderAddressOverride=Yes\r\nRoute1=+4477\r\n",
        "SMPP Connection", IDC_SMPP_HOST, "smsc.example.net", "dialog-smpp");
}

TEST_F(ConnectionShots, Ucp) {
  ASSERT_TRUE(tarvex::Libs().ucp.Bound());
  Shoot("UCP - smsc.example.net:5000", "UserName=4412345\r\nPassword=secret\r\nLocalPort=6000\r\nKeepAlive=30\r\n",
        "UCP/EMI Connection", IDC_UCP_USER, "4412345", "dialog-ucp");
}

TEST_F(ConnectionShots, Cimd) {
  ASSERT_TRUE(tarvex::Libs().cimd.Bound());
  Shoot("CIMD - cimd.example.net:9971", "UserName=tarvex\r\nPassword=secret\r\nSenderPrefix=44\r\nKeepAlive=60\r\n",
        "CIMD2 Connection", IDC_CIMD_USER, "tarvex", "dialog-cimd");
}

TEST_F(ConnectionShots, Http) {
  Shoot("HTTP - sms.example.net:443",
        "UseSSL=Yes\r\nRootURL=api/send\r\nServerType=Tarvex SMS\r\n"
        "TemplateText=/?PhoneNumber=@@PhoneNumber@@&Text=@@Text@@\r\n"
        "TemplateBinary=/?PhoneNumber=@@PhoneNumber@@&Binary=1&Data=@@Data@@&UDH=@@UDH@@&pid=@@pid@@&dcs=@@dcs@@\r\n"
        "HTTPUseAuth=Yes\r\nUserName=tarvex\r\n",
        "HTTP Connection", IDC_HTTP_URL, "https://sms.example.net/api/send", "dialog-http");
}
}  // namespace
