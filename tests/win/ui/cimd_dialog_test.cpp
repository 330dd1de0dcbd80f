// The CIMD2 dialog from the SMSC page against the CIMD2 SMSC emulator of
// Debian's kannel-extras: the login test, "Save connection?", the sender
// prefix and keep-alive, and Apply of the result.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "contracts/bindings.h"
#include "dialogs/DIALOG_CIMD.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "tests/support/cimd_peer.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/services.h"
#include "tests/support/smsc_dialog_fixture.h"

namespace {
using namespace tarvex::test;

// The exact type of the "Save connection?" question after a failed login: Yes/No buttons, the
// error icon, and No as the default button. The refused-login test compares the whole type value
// against it, not just the icon bits.
constexpr UINT kSaveQuestion = MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2;
// The caption the driver waits for once the type chooser has picked CIMD.
constexpr const char* kCaption = "CIMD2 Connection";

class CimdDialog : public SmscDialogTest {
 protected:
  void SetUp() override {
    SmscDialogTest::SetUp();
    // Without a bound CIMD library the dialog cannot run its login test, so the test stops before
    // any dialog opens.
    ASSERT_TRUE(tarvex::Libs().cimd.Bound());
  }
  // The port comes from the emulator, which picks it. The default password is the one the emulator
  // is started with, so passing another one makes the login fail.
  void FillNew(HWND d, unsigned port, const std::string& password = "secret") {
    SetText(d, IDC_CIMD_HOST, "127.0.0.1");
    SetText(d, IDC_CIMD_PORT, std::to_string(port));
    SetText(d, IDC_CIMD_USER, "tarvex");
    SetText(d, IDC_CIMD_PASSWORD, password);
  }
};

TEST_F(CimdDialog, NewConnectionIsTestedSavedAndApplied) {
  // The emulator accepts only this user and password.
  CimdPeer peer("tarvex", "secret");
  ASSERT_TRUE(peer.Started()) << peer.Error();
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  AddNew(IDC_SMSCTYPE_CIMD, kCaption, [&](HWND d) {
    FillNew(d, peer.Port());
    SetText(d, IDC_CIMD_SENDERPREFIX, "44");
    SetText(d, IDC_CIMD_KEEPALIVE, "60");
    SetText(d, IDC_CIMD_SENDER, "Tarvex");
    SetCheck(d, IDC_CIMD_OVERRIDE, false);
  });
  // Nothing is left waiting in the driver, so the dialog did open and its handler ran.
  ASSERT_EQ(driver_.Pending(), 0u);
  // A single box, the login note, means the "Save connection?" question never came up.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "CIMD Connection OK");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  const std::string name = "CIMD - 127.0.0.1:" + std::to_string(peer.Port());
  // An entry is the name, the name again, then the keys, all separated by tabs. Receive and
  // ReceiveMMS come out as No, and so does the unchecked override box.
  EXPECT_EQ(Entries(), (std::vector<std::string>{name + "\t" + name +
                                                 "\tUserName=tarvex\tPassword=secret\tReceive=No\tReceiveMMS=No"
                                                 "\tKeepAlive=60\tSenderPrefix=44\tSenderAddress=Tarvex"
                                                 "\tSenderAddressOverride=No"}));
  // the emulator saw one login and the client's close, no logout
  ASSERT_TRUE(peer.WaitExit(10000));
  std::string seen = peer.Output();
  // The login carries the user in field 010 and the password in field 011.
  EXPECT_NE(seen.find("010:tarvex<TAB>011:secret<TAB>"), std::string::npos) << seen;
  // A packet starting "<STX>02:" would be a logout, and the client sends none.
  EXPECT_EQ(seen.find("<STX>02:"), std::string::npos) << seen;

  ASSERT_TRUE(sheet_->Apply());
  // Apply writes the keys to the ini in the dialog's field order.
  EXPECT_EQ(IniKeys(name), (std::vector<std::string>{"UserName", "Password", "Receive", "ReceiveMMS", "KeepAlive",
                                                     "SenderPrefix", "SenderAddress", "SenderAddressOverride"}));
}

TEST_F(CimdDialog, RefusedLoginShowsTheLibraryTextAndSavesOnYes) {
  WriteIni("[PELDOR]\r\n");
  Open();
  // one emulator per login: the second OK meets a new one on the same port
  auto first = std::make_unique<CimdPeer>("tarvex", "secret");
  ASSERT_TRUE(first->Started()) << first->Error();
  // The port is kept so that the second emulator listens where the dialog's host and port still
  // point.
  unsigned port = first->Port();
  std::unique_ptr<CimdPeer> second;
  MessageBoxRecorder boxes;
  // The answers are used in order: No keeps the dialog open after the first refusal, and Yes saves
  // after the second.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  QueueAdd(IDC_SMSCTYPE_CIMD, kCaption, [&](HWND d) { FillNew(d, port, "wrong"); });
  // After No the dialog comes back with focus on the host field. The first emulator must end to
  // free the port before the second one binds it.
  driver_.When(kCaption, [&](HWND d) {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CIMD_HOST);
    first->WaitExit(10000);
    second = std::make_unique<CimdPeer>("tarvex", "secret", "", port);
    EXPECT_TRUE(second->Started()) << second->Error();
    PostClick(d, IDOK);
  });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  // The box text is a fixed sentence, then the library's text for code 100, then the question.
  const std::string expected =
      std::string("Unable to login to CIMD server with specified parameters.\r\n") + tarvex::Libs().cimd.ErrorText(100) +
      "\r\n\r\nSave connection?";
  ASSERT_EQ(boxes.calls.size(), 2u);
  for (const auto& c : boxes.calls) {
    EXPECT_EQ(c.text, expected);
    EXPECT_EQ(c.type, kSaveQuestion);
  }
  EXPECT_STREQ(tarvex::Libs().cimd.ErrorText(100), "Invalid login");
  ASSERT_EQ(Entries().size(), 1u);
  // Yes saves the typed wrong password even though the login failed.
  EXPECT_NE(Entries()[0].find("\tPassword=wrong"), std::string::npos);
}
}  // namespace
