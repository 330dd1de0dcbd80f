// "Use SSL/TLS" of the SMPP connection dialog end to end: the real dialog,
// TLSLINK.DLL and SMPPLINK.DLL against the npm `smpp` server in TLS mode,
// and against one that speaks plain SMPP.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "base/clock.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_SMPP.h"
#include "smsc/dialog_smpp.h"
#include "tests/support/fake_clock.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/smpp_peer.h"
#include "tests/support/test_env.h"
#include "tests/support/unix_process.h"
#include "tests/support/window_driver.h"
#include "win/config.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;

constexpr char kTitle[] = "SMPP Connection";

class SmppOverTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(PrepareProcess()); }
  void SetUp() override {
    ASSERT_TRUE(Libs().smpp.Bound());
    ASSERT_TRUE(Libs().tls.Bound());
    ASSERT_TRUE(App().sslAvailable);
    dir_ = ProgramDirForTests();
    std::string out;
    ASSERT_EQ(RunUnix("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=smsc -days 2 -keyout smsc.key -out smsc.crt",
                      dir_, &out),
              0)
        << out;
  }
  // Opens a new SMPP connection in the real dialog, types the server and
  // presses OK with "Use SSL/TLS" ticked; returns the dialog's result.
  INT_PTR RunDialog(unsigned port, bool* sslShown) {
    std::string buffer;
    INT_PTR result = -2;
    bool opened = DriveModal(
        [&] {
          result = DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SMPP", nullptr, smsc::SmppDialogProc,
                                   (LPARAM)&buffer);
        },
        kTitle,
        [&](HWND dlg) {
          *sslShown = IsWindowVisible(GetDlgItem(dlg, IDC_SMPP_SSL)) != FALSE;
          SetDlgItemTextA(dlg, IDC_SMPP_HOST, "127.0.0.1");
          SetDlgItemTextA(dlg, IDC_SMPP_PORT, std::to_string(port).c_str());
          SetDlgItemTextA(dlg, IDC_SMPP_USER, "tarvex");
          SetDlgItemTextA(dlg, IDC_SMPP_PASSWORD, "secret");
          SendDlgItemMessageA(dlg, IDC_SMPP_SSL, BM_SETCHECK, BST_CHECKED, 0);
          SendDlgItemMessageA(dlg, IDOK, BM_CLICK, 0, 0);
          // an ended dialog is hidden at once and destroyed later
          stillOpen_ = IsWindowVisible(dlg) != FALSE;
          if (stillOpen_) SendDlgItemMessageA(dlg, IDCANCEL, BM_CLICK, 0, 0);
        });
    EXPECT_TRUE(opened);
    result_ = buffer;
    return result;
  }
  std::string dir_;
  std::string result_;
  bool stillOpen_ = false;
  MessageBoxRecorder boxes;
};

TEST_F(SmppOverTls, BindIsAcceptedOverTls) {
  SmppPeerOptions o;
  o.tls = true;
  o.certFile = dir_ + "smsc.crt";
  o.keyFile = dir_ + "smsc.key";
  SmppPeer peer(o);
  ASSERT_TRUE(peer.Started()) << peer.Error();
  bool sslShown = false;
  INT_PTR r = RunDialog(peer.Port(), &sslShown);
  EXPECT_TRUE(sslShown);
  ASSERT_EQ(boxes.calls.size(), 1u) << "result " << r << " still open " << stillOpen_ << " " << result_ << "\n"
                                    << peer.Events().size() << (peer.Events().empty() ? "" : peer.Events().back().json);
  EXPECT_EQ(boxes.calls[0].text, "SMPP Connection OK");
  EXPECT_EQ(r, 1);
  EXPECT_NE(result_.find("\tUseSSL=Yes"), std::string::npos) << result_;
  // the server saw the bind and the unbind, which only TLS could carry
  ASSERT_TRUE(peer.WaitForEvents("unbind", 1));
  auto binds = peer.Events("bind");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].Get("system_id"), "tarvex");
  EXPECT_EQ(binds[0].Int("status"), 0);
}

TEST_F(SmppOverTls, PlainServerGivesTheNegotiationMessageWithAReason) {
  SmppPeer peer;  // plain SMPP: it reads the TLS hello as a broken PDU
  ASSERT_TRUE(peer.Started()) << peer.Error();
  auto setTimeout = (void(__cdecl*)(unsigned))GetProcAddress(Libs().tls.module, "sslSetHandshakeTimeout");
  ASSERT_NE(setTimeout, nullptr);
  setTimeout(3000);  // in case the server just waits for the rest of its "PDU"
  // the server keeps the connection open: the graceful close's drain runs
  // on the clock seam
  FakeClock clock;
  SetClock(&clock);
  boxes.Answer(IDNO);
  bool sslShown = false;
  ULONGLONG start = GetTickCount64();
  INT_PTR r = RunDialog(peer.Port(), &sslShown);
  ULONGLONG took = GetTickCount64() - start;
  setTimeout(30000);
  SetClock(nullptr);
  ASSERT_GE(boxes.calls.size(), 1u);
  const std::string prefix = "Unable to negotiate SSL/TLS connection with SMPP server at 127.0.0.1:" +
                             std::to_string(peer.Port()) + "\r\n\r\n";
  const std::string& text = boxes.calls[0].text;
  EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
  const std::string suffix = "\r\n\r\nSave connection?";
  ASSERT_GT(text.size(), prefix.size() + suffix.size()) << "no reason given: " << text;
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  // No keeps the dialog open for another try
  EXPECT_TRUE(stillOpen_);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(peer.Events("bind").empty());
  EXPECT_LT(took, 20000u);
}
}  // namespace
