// The SMPP dialog from the SMSC page against a real SMPP server (npm
// `smpp`): binds, the "Save connection?" paths, local ports, unique names,
// the temporary bind keys of section SMPP, and Apply of the result.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <memory>

#include "contracts/bindings.h"
#include "debuglog/dialog_debug.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_SMPP.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "smsc/dialog_smsc.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/process_setup.h"
#include "tests/support/running_gateway.h"
#include "tests/support/services.h"
#include "tests/support/smpp_peer.h"
#include "tests/support/test_env.h"
#include "tests/support/test_sheet.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/page.h"

namespace {
using namespace tarvex::test;

constexpr UINT kSaveQuestion = MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2;

// The exact style the "Save connection?" question must use: Yes/No buttons, an error icon and No
// as the default button. Tests compare the whole type, not only the icon bits.
class SmppDialog : public ::testing::Test {
 protected:
  // Every test stops here, before any dialog opens, when the smpp library bindings are not loaded.
  void SetUp() override {
    PrepareOnce();
    ASSERT_TRUE(tarvex::Libs().smpp.Bound());
  }
  // Any earlier peer is replaced. The assertion adds the peer's own error text to the failure.
  // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because an ASSERT inside a helper only returns
  // from the helper.
  void StartPeer(SmppPeerOptions o = {}) {
    peer_ = std::make_unique<SmppPeer>(o);
    ASSERT_TRUE(peer_->Started()) << peer_->Error();
  }
  std::string Name(unsigned port) const { return "SMPP - 127.0.0.1:" + std::to_string(port); }
  // The SMSC page is page 0 of a two-page test sheet. Every later Click on page_ needs it to be
  // non-null.
  void Open() {
    sheet_ = std::make_unique<TestSheet>(std::initializer_list<TestSheet::PageTemplate>{
        {"DIALOG_MODEMS", tarvex::SmscPageProc}, {"DIALOG_DEBUG", tarvex::DebugPageProc}});
    page_ = sheet_->Page(0);
    ASSERT_NE(page_, nullptr);
  }
  // Add: the chooser answers SMPP, then `fill` edits the SMPP dialog and OK is pressed.
  void Add(std::function<void(HWND)> fill) {
    // The handlers are queued before the click. The dialogs it opens are modal, and Pending() is
    // only checked once the click has returned.
    QueueAdd(fill);
    Click(page_, IDC_MODEMS_ADD);
  }
  void QueueAdd(std::function<void(HWND)> fill) {
    // The chooser handler picks the SMPP radio button and confirms it, so the "SMPP Connection"
    // dialog follows.
    driver_.When("SMSC Connection Type", [](HWND d) {
      Click(d, IDC_SMSCTYPE_SMPP);
      PostClick(d, IDOK);
    });
    // `fill` is captured by value because the handler runs after QueueAdd has returned.
    driver_.When("SMPP Connection", [fill](HWND d) {
      fill(d);
      PostClick(d, IDOK);
    });
  }
  // User "tarvex" with "secret" is the login the peer accepts with default options. Passing
  // another password produces a refused login.
  void FillNew(HWND d, unsigned port, const std::string& password = "secret") {
    SetText(d, IDC_SMPP_HOST, "127.0.0.1");
    SetText(d, IDC_SMPP_PORT, std::to_string(port));
    SetText(d, IDC_SMPP_USER, "tarvex");
    SetText(d, IDC_SMPP_PASSWORD, password);
  }
  // PELDOR.INI with one saved connection that logs in as the peer expects.
  void WriteSaved(const std::string& name, const std::string& keys = "", const std::string& more = "") {
    // `keys` goes inside the connection's section and `more` after it, so `more` can open a
    // further section such as [SMPP].
    WriteIni("[PELDOR]\r\nModem1=" + name + "\r\n[" + name + "]\r\nUserName=tarvex\r\nPassword=secret\r\n" + keys +
             more);
  }
  // Test of the first entry that must end in "SMPP Connection OK" alone.
  void ExpectTestOk() {
    // The recorder exists before the Test click, so it catches every box the test shows. Exactly
    // one box is allowed.
    MessageBoxRecorder boxes;
    TestEntry(0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "SMPP Connection OK");
  }
  // Each item reads: display text, tab, connection name, then tab-separated pending Key=Value
  // settings.
  std::vector<std::string> Entries() { return ListItems(page_, IDC_MODEMS_LIST); }
  void TestEntry(int index) {
    // Test works on the current selection, so the entry is selected first.
    SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, (WPARAM)index, 0);
    Click(page_, IDC_MODEMS_TEST);
  }
  // Command ids of the binds, in arrival order. Under the SMPP standard, 1 is bind_receiver, 2 is
  // bind_transmitter and 9 is bind_transceiver.
  std::vector<long long> BindCommands() {
    std::vector<long long> out;
    for (const PeerEvent& e : peer_->Events("bind")) out.push_back(e.Int("command_id"));
    return out;
  }

  // Members are destroyed in reverse order, so the driver and the sheet go before the peer stops.
  std::unique_ptr<SmppPeer> peer_;
  std::unique_ptr<TestSheet> sheet_;
  HWND page_ = nullptr;
  WindowDriver driver_;
};

// OK in a new SMPP dialog runs a test bind, shows the result, and keeps the settings pending in
// the list item until Apply writes them.
TEST_F(SmppDialog, NewConnectionIsTestedSavedAndApplied) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  WriteIni("[PELDOR]\r\nWebPort=80\r\n");
  Open();
  MessageBoxRecorder boxes;
  Add([&](HWND d) {
    EXPECT_TRUE(Checked(d, IDC_SMPP_V34));
    EXPECT_TRUE(Checked(d, IDC_SMPP_ANYTRAFFIC));
    FillNew(d, peer_->Port());
  });
  // Zero pending handlers means both the chooser and the SMPP dialog were seen and answered.
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "SMPP Connection OK");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  const std::string name = Name(peer_->Port());
  EXPECT_EQ(Entries(), (std::vector<std::string>{name + "\t" + name +
                                                 "\tSMPPVersion=v3.4\tUserName=tarvex\tPassword=secret"
                                                 "\tSenderAddressOverride=Yes\tReceive=No\tReceiveMMS=No\tUseSSL=No"
                                                 "\tLongSMSAlt=Yes"}));
  // With default options, only one transmitter bind is made.
  ASSERT_EQ(BindCommands(), (std::vector<long long>{2}));
  PeerEvent bind = peer_->Events("bind")[0];
  EXPECT_EQ(bind.Get("system_id"), "tarvex");
  EXPECT_EQ(bind.Get("password"), "secret");
  // 0x34 is the SMPP interface_version for 3.4, matching the default v3.4 radio button.
  EXPECT_EQ(bind.Int("interface_version"), 0x34);
  // A successful test unbinds afterwards and sends no message.
  EXPECT_TRUE(peer_->WaitForEvents("unbind", 1));
  EXPECT_TRUE(peer_->Events("submit_sm").empty());
  EXPECT_TRUE(tarvex::UnsavedChanges());

  // Apply writes the keys in the same order as the pending list. It leaves WebPort as it was and
  // reduces the item to its SaveRoute form.
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniValue("PELDOR", "Modem1"), name);
  EXPECT_EQ(IniValue("PELDOR", "WebPort"), "80");
  EXPECT_EQ(IniKeys(name), (std::vector<std::string>{"SMPPVersion", "UserName", "Password", "SenderAddressOverride",
                                                     "Receive", "ReceiveMMS", "UseSSL", "LongSMSAlt"}));
  EXPECT_EQ(IniValue(name, "LongSMSAlt"), "Yes");
  EXPECT_EQ(Entries()[0], name + "\t" + name + "\tSaveRoute=" + name);
}

// When the login is refused, No keeps the dialog open. The next OK binds again and asks again, and
// Yes keeps the entry with the refused password.
TEST_F(SmppDialog, RefusedPasswordShowsTheLibraryTextAndSavesOnYes) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  // Queued answers are used in order, one per box.
  boxes.Answer(IDNO);   // back to the dialog ...
  boxes.Answer(IDYES);  // ... OK again, and save anyway
  QueueAdd([&](HWND d) { FillNew(d, peer_->Port(), "wrong"); });
  // after No the dialog is still open: press OK once more
  driver_.When("SMPP Connection", [](HWND d) { PostClick(d, IDOK); });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  // The expected reason comes from the library's text for status 0x0E. It must be non-empty, so
  // the comparison below cannot pass on a missing reason.
  const char* why = tarvex::Libs().smpp.ErrorText(0x0E);
  ASSERT_NE(why, nullptr);
  ASSERT_STRNE(why, "");
  const std::string expected =
      std::string("Unable to login to SMPP server with specified parameters.\r\n") + why + "\r\n\r\nSave connection?";
  ASSERT_EQ(boxes.calls.size(), 2u);
  for (const auto& c : boxes.calls) {
    EXPECT_EQ(c.text, expected);
    EXPECT_EQ(c.type, kSaveQuestion);
  }
  // One transmitter bind for each press of OK.
  EXPECT_EQ(BindCommands(), (std::vector<long long>{2, 2}));
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_NE(Entries()[0].find("\tPassword=wrong"), std::string::npos);
}

// ReceiveSingleConnection=Yes with Receive=Yes yields a single transceiver bind instead of
// separate transmitter and receiver binds.
TEST_F(SmppDialog, TransceiverMakesOneBind) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  std::string name = Name(peer_->Port());
  WriteSaved(name, "Receive=Yes\r\nReceiveSingleConnection=Yes\r\n");
  Open();
  ExpectTestOk();
  EXPECT_EQ(BindCommands(), (std::vector<long long>{9}));
}

// TransmitterCount=0 suppresses the transmitter, leaving only the receiver bind.
TEST_F(SmppDialog, ReceiveWithoutTransmittersMakesOnlyTheReceiverBind) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  std::string name = Name(peer_->Port());
  WriteSaved(name, "Receive=Yes\r\nTransmitterCount=0\r\n");
  Open();
  ExpectTestOk();
  EXPECT_EQ(BindCommands(), (std::vector<long long>{1}));
}

// Receive=Yes alone gives a transmitter bind first, then a receiver bind.
TEST_F(SmppDialog, ReceiveMakesTransmitterThenReceiverBind) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  std::string name = Name(peer_->Port());
  WriteSaved(name, "Receive=Yes\r\n");
  Open();
  ExpectTestOk();
  EXPECT_EQ(BindCommands(), (std::vector<long long>{2, 1}));
}

// In SenderPort "6000:2776", the first number is the local port and the second replaces the port
// in the connection name.
TEST_F(SmppDialog, SenderPortBindsTheLocalPortAndPicksTheServerPort) {
  SmppPeerOptions o;
  o.port = 2776;
  ASSERT_NO_FATAL_FAILURE(StartPeer(o));
  // the dialog's own port has no server: the test must go to 2776
  std::string name = "SMPP - 127.0.0.1:2775";
  WriteSaved(name, "SenderPort=6000:2776\r\n");
  Open();
  ExpectTestOk();
  std::vector<PeerEvent> binds = peer_->Events("bind");
  ASSERT_EQ(binds.size(), 1u);
  // The peer reports from its own side: remote_port is the gateway's local port (6000) and
  // local_port is the server port (2776).
  EXPECT_EQ(binds[0].Int("remote_port"), 6000);
  EXPECT_EQ(binds[0].Int("local_port"), 2776);
}

// Each SenderPort value exceeds 16 bits: one as a local port, one as a server port of 65536 plus
// the peer's port, and one beyond 32 bits. Truncating the second value would reach the live peer,
// yet every case must end in "Invalid Port Number" with no bind.
TEST_F(SmppDialog, PortsAbove65535InSenderPortAreRefused) {
  StartPeer();
  const std::string name = Name(peer_->Port());
  // 70000 cut to 16 bits is 4464: nothing may bind or connect there
  for (std::string ports : {std::string("70000"), "6000:" + std::to_string(65536 + peer_->Port()),
                            std::string("99999999999")}) {
    SCOPED_TRACE(ports);
    WriteSaved(name, "SenderPort=" + ports + "\r\n");
    Open();
    MessageBoxRecorder boxes;
    // After the refusal the SMPP dialog opens; the handler cancels it so TestEntry returns.
    driver_.When("SMPP Connection", [](HWND d) { PostClick(d, IDCANCEL); });
    TestEntry(0);
    ASSERT_EQ(driver_.Pending(), 0u);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Invalid Port Number");
    EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(peer_->Events("bind").empty());
    // The sheet is closed so the next iteration opens a fresh page on the rewritten INI.
    sheet_.reset();
  }
}

// A second connection to the same host and port gets "#2" after the host in its name. The test
// bind still goes to the real address.
TEST_F(SmppDialog, SecondConnectionToTheSameServerIsNumbered) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  std::string name = Name(peer_->Port());
  WriteSaved(name);
  Open();
  MessageBoxRecorder boxes;
  Add([&](HWND d) { FillNew(d, peer_->Port()); });
  std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  const std::string second = "SMPP - 127.0.0.1#2:" + std::to_string(peer_->Port());
  // The length 2 * size + 1 covers the display text, the tab and the name. For a 20-character name
  // that is 41 characters.
  EXPECT_EQ(entries[1].substr(0, 2 * second.size() + 1), second + "\t" + second);
  // the "#2" is not part of the address the test connects to
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "SMPP Connection OK");
  EXPECT_EQ(BindCommands(), (std::vector<long long>{2}));
}

// Editing the port renames the connection. On Apply, every key of the old section moves to the new
// one, including unknown keys and routes, and the old section is dropped.
TEST_F(SmppDialog, ChangingThePortKeepsEveryOldKeyAfterApply) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  const std::string old = "SMPP - 127.0.0.1:1";
  WriteIni("[PELDOR]\r\nModem1=" + old + "\r\n[" + old +
           "]\r\nUserName=tarvex\r\nPassword=secret\r\nSMPPVersion=v3.4\r\nKeepAlive=30\r\nUnknownKey=kept\r\n"
           "Route1=4479\r\nRoute2=4478\r\n");
  Open();
  MessageBoxRecorder boxes;
  driver_.When("SMPP Connection", [&](HWND d) {
    SetText(d, IDC_SMPP_PORT, std::to_string(peer_->Port()));
    PostClick(d, IDOK);
  });
  Click(page_, IDC_MODEMS_PROPERTIES);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "SMPP Connection OK");
  ASSERT_TRUE(sheet_->Apply());
  const std::string name = Name(peer_->Port());
  std::vector<std::string> sections = IniSections();
  // Only PELDOR and the renamed section remain, so the old "...:1" section is gone.
  EXPECT_EQ(sections, (std::vector<std::string>{"PELDOR", name}));
  EXPECT_EQ(IniValue("PELDOR", "Modem1"), name);
  for (const char* key : {"UserName", "Password", "SMPPVersion", "KeepAlive", "UnknownKey", "Route1", "Route2"})
    EXPECT_TRUE(IniHasKey(name, key)) << key;
  EXPECT_EQ(IniValue(name, "KeepAlive"), "30");
  EXPECT_EQ(IniValue(name, "UnknownKey"), "kept");
  EXPECT_EQ(IniValue(name, "Route2"), "4478");
  // the changed name carries the dialog's values too
  EXPECT_EQ(IniValue(name, "Receive"), "No");
}

// The connection's bind keys are placed in [SMPP] only for the test bind. Afterwards [SMPP]
// returns to its earlier state: keys it did not have are removed, and old values come back.
TEST_F(SmppDialog, BindKeysStandInSectionSmppOnlyDuringTheBind) {
  struct Case {
    const char* before;  // section SMPP before the test
    const char* after;   // AddressRange afterwards (null: absent)
  } cases[] = {{"", nullptr}, {"[SMPP]\r\nAddressRange=^old\r\nBindTON=5\r\n", "^old"}};
  for (const Case& c : cases) {
    // The previous peer is destroyed before the next one starts.
    peer_ = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPeer());
    std::string name = Name(peer_->Port());
    // `c.before` follows the connection's section, adding either an [SMPP] section or nothing.
    WriteSaved(name, "AddressRange=^49\r\nBindTON=1\r\nBindNPI=1\r\n", c.before);
    Open();
    ExpectTestOk();
    std::vector<PeerEvent> binds = peer_->Events("bind");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].Get("address_range"), "^49");
    EXPECT_EQ(binds[0].Int("addr_ton"), 1);
    EXPECT_EQ(binds[0].Int("addr_npi"), 1);
    if (c.after) {
      EXPECT_EQ(IniValue("SMPP", "AddressRange"), c.after);
      EXPECT_EQ(IniValue("SMPP", "BindTON"), "5");
    } else {
      EXPECT_FALSE(IniHasKey("SMPP", "AddressRange"));
      EXPECT_FALSE(IniHasKey("SMPP", "BindTON"));
    }
    // BindNPI never existed in [SMPP] before, so in both cases it must be gone again.
    EXPECT_FALSE(IniHasKey("SMPP", "BindNPI"));
    sheet_.reset();
  }
}

// The peer is started and then stopped to get a port with no server behind it. No on the save
// question keeps the dialog open, and the Cancel that follows adds nothing.
TEST_F(SmppDialog, NoServerAsksToSaveAndNoKeepsTheDialog) {
  ASSERT_NO_FATAL_FAILURE(StartPeer());
  unsigned port = peer_->Port();
  peer_->Stop();
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  QueueAdd([&](HWND d) { FillNew(d, port); });
  driver_.When("SMPP Connection", [](HWND d) { PostClick(d, IDCANCEL); });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Unable to connect to SMPP server at 127.0.0.1:" + std::to_string(port) + "\r\n\r\nSave connection?");
  EXPECT_EQ(boxes.calls[0].type, kSaveQuestion);
  EXPECT_TRUE(Entries().empty());
}

// While the gateway service runs, OK and Test each ask before connecting. No on OK saves the edit
// untested; Yes on Test runs the bind.
TEST_F(SmppDialog, ActiveGatewayServiceAsksBeforeTesting) {
  SmppPeerOptions o;
  o.systemId = "changed";
  ASSERT_NO_FATAL_FAILURE(StartPeer(o));
  std::string name = Name(peer_->Port());
  WriteSaved(name);
  RunningGateway gateway;
  ASSERT_TRUE(gateway.running);
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  driver_.When("SMPP Connection", [](HWND d) {
    SetText(d, IDC_SMPP_USER, "changed");
    PostClick(d, IDOK);
  });
  Click(page_, IDC_MODEMS_PROPERTIES);
  // This answer is queued only after the Properties click, so the No above is used by the first
  // question and this Yes by the Test question.
  boxes.Answer(IDYES);
  // the test runs without showing the dialog; should it fail, close it
  driver_.When("SMPP Connection", [](HWND d) { PostClick(d, IDCANCEL); });
  TestEntry(0);
  // Three boxes: the question at OK, the question at Test, and the result of the test.
  ASSERT_EQ(boxes.calls.size(), 3u);
  EXPECT_EQ(boxes.calls[0].text, "Gateway service is active.  Do you wish to test the SMSC connection?");
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes.calls[1].text, boxes.calls[0].text);
  EXPECT_EQ(boxes.calls[2].text, "SMPP Connection OK");
  // No saved the change without a connection; Yes tested it
  EXPECT_EQ(Entries()[0], name + "\t" + name + "\tSMPPVersion=v3.4\tUserName=changed\tSenderAddressOverride=Yes\tReceive=No"
                          "\tReceiveMMS=No\tUseSSL=No\tSaveRoute=" + name);
  // Only one bind happens, from the Test, because No skipped the bind at OK.
  EXPECT_EQ(BindCommands(), (std::vector<long long>{2}));
  EXPECT_EQ(peer_->Events("bind")[0].Get("system_id"), "changed");
}
}  // namespace
