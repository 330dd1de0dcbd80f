// The UCP/EMI dialog from the SMSC page against the UCP/EMI test SMSC
// (tools/peers/ucp_server.js): the login test, "Save connection?", the local
// and receive ports, keep-alive, and Apply of the result.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "contracts/bindings.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "dialogs/DIALOG_UCP.h"
#include "tests/support/cimd_peer.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/smsc_dialog_fixture.h"
#include "tests/support/ucp_peer.h"

namespace {
using namespace tarvex::test;

// Runs the UCP/EMI connection dialog from the SMSC page against a UcpPeer test server. The
// SmscDialogTest helpers add, edit or test entries and act on dialogs by caption. Each test starts
// the peer, writes the INI, opens the sheet and records message boxes. Peer events show what
// reached the server, Entries shows the page's connection lines, and Apply writes them to the INI.
// kSaveQuestion is the exact style every "Save connection?" box must have.
constexpr UINT kSaveQuestion = MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2;
// Caption the driver waits for before acting on the UCP dialog.
constexpr const char* kCaption = "UCP/EMI Connection";

class UcpDialog : public SmscDialogTest {
 protected:
  // Every test needs the UCP library, so setup stops when it is not bound.
  void SetUp() override {
    SmscDialogTest::SetUp();
    ASSERT_TRUE(tarvex::Libs().ucp.Bound());
  }
  void StartPeer(UcpPeerOptions o = {}) {
    peer_ = std::make_unique<UcpPeer>(o);
    // Fails with the peer's error text when the server did not start.
    ASSERT_TRUE(peer_->Started()) << peer_->Error();
  }
  std::string Name() const { return "UCP - 127.0.0.1:" + std::to_string(peer_->Port()); }
  void FillNew(HWND d, const std::string& password = "secret") {
    SetText(d, IDC_UCP_HOST, "127.0.0.1");
    SetText(d, IDC_UCP_PORT, std::to_string(peer_->Port()));
    SetText(d, IDC_UCP_USER, "tarvex");
    SetText(d, IDC_UCP_PASSWORD, password);
  }
  void WriteSaved(const std::string& keys = "") {
    // One saved connection as Modem1, with the credentials FillNew uses and any extra CRLF-ended
    // keys appended to its section.
    WriteIni("[PELDOR]\r\nModem1=" + Name() + "\r\n[" + Name() + "]\r\nUserName=tarvex\r\nPassword=secret\r\n" + keys);
  }
  std::unique_ptr<UcpPeer> peer_;
};

TEST_F(UcpDialog, NewConnectionIsTestedSavedAndApplied) {
  StartPeer();
  WriteIni("[PELDOR]\r\nWebPort=80\r\n");
  Open();
  MessageBoxRecorder boxes;
  AddNew(IDC_SMSCTYPE_UCP, kCaption, [&](HWND d) {
    // A new connection starts with ANYTRAFFIC checked and receiving off, which leaves the receive
    // port disabled.
    EXPECT_TRUE(Checked(d, IDC_UCP_ANYTRAFFIC));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_UCP_RECEIVEPORT)));
    FillNew(d);
    SetText(d, IDC_UCP_KEEPALIVE, "30");
  });
  // Zero pending means every queued dialog action ran.
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "UCP Connection OK");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  const std::string name = Name();
  // The entry is the name twice, followed by tab-separated key=value items; the receive switches
  // are written as No and KeepAlive comes from the field.
  EXPECT_EQ(Entries(), (std::vector<std::string>{name + "\t" + name +
                                                 "\tUserName=tarvex\tPassword=secret\tReceive=No\tReceiveMMS=No"
                                                 "\tKeepAlive=30\tSenderAddressOverride=Yes"}));
  std::vector<PeerEvent> logins = peer_->Events("login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].Get("oadc"), "tarvex");
  EXPECT_EQ(logins[0].Get("password"), "secret");
  EXPECT_EQ(logins[0].Get("accepted"), "true");
  // no logout: the client closes after the login
  EXPECT_TRUE(peer_->WaitForEvents("close", 1));
  // Only the login reached the server; no other frame was sent.
  EXPECT_TRUE(peer_->Events("frame").empty());

  // Apply stores the name as Modem1 and leaves WebPort alone; the section keys follow the item
  // order of the entry.
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniValue("PELDOR", "Modem1"), name);
  EXPECT_EQ(IniValue("PELDOR", "WebPort"), "80");
  EXPECT_EQ(IniKeys(name), (std::vector<std::string>{"UserName", "Password", "Receive", "ReceiveMMS", "KeepAlive",
                                                     "SenderAddressOverride"}));
  EXPECT_EQ(IniValue(name, "KeepAlive"), "30");
}

TEST_F(UcpDialog, RefusedLoginShowsTheLibraryTextAndSavesOnYes) {
  StartPeer();
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);   // back to the dialog ...
  boxes.Answer(IDYES);  // ... OK again, and save anyway
  QueueAdd(IDC_SMSCTYPE_UCP, kCaption, [&](HWND d) { FillNew(d, "wrong"); });
  // OK is posted each time the dialog shows, so answering No leads to a second login attempt.
  driver_.When(kCaption, [](HWND d) { PostClick(d, IDOK); });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  // Whatever text the library gives for code 7 sits between the fixed lines of the message.
  const std::string expected =
      std::string("Unable to login to UCP server with specified parameters.\r\n") + tarvex::Libs().ucp.ErrorText(7) +
      "\r\n\r\nSave connection?";
  ASSERT_EQ(boxes.calls.size(), 2u);
  for (const auto& c : boxes.calls) {
    EXPECT_EQ(c.text, expected);
    EXPECT_EQ(c.type, kSaveQuestion);
  }
  // One login per OK press.
  EXPECT_EQ(peer_->Events("login").size(), 2u);
  ASSERT_EQ(Entries().size(), 1u);
  // Yes saves the entry with the refused password.
  EXPECT_NE(Entries()[0].find("\tPassword=wrong"), std::string::npos);
}

TEST_F(UcpDialog, LocalPortIsTheClientPortTheServerSees) {
  StartPeer();
  unsigned local = FreeLoopbackPort();
  WriteSaved("LocalPort=" + std::to_string(local) + "\r\n");
  Open();
  MessageBoxRecorder boxes;
  TestEntry(0);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "UCP Connection OK");
  std::vector<PeerEvent> logins = peer_->Events("login");
  ASSERT_EQ(logins.size(), 1u);
  // The server sees the saved LocalPort as the client's source port.
  EXPECT_EQ(logins[0].Int("remote_port"), (long long)local);
}

TEST_F(UcpDialog, LocalPortThatCannotBeBoundAsksToSave) {
  StartPeer();
  // a port somebody already listens on
  SOCKET taken = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The zeroed address means any interface and port 0, so the system picks a free port, which
  // getsockname then reads.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ASSERT_EQ(bind(taken, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  int len = sizeof a;
  getsockname(taken, (sockaddr*)&a, &len);
  unsigned port = ntohs(a.sin_port);
  WriteSaved();
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  EditFirst(
      kCaption, [&](HWND d) { SetText(d, IDC_UCP_LOCALPORT, std::to_string(port)); },
      [](HWND d) {
        // After No, focus is on the server port field and the dialog stays open until Cancel.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_UCP_PORT);
        PostClick(d, IDCANCEL);
      });
  // Closed only after the dialog is done, so the port stays taken throughout.
  closesocket(taken);
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Unable to bind to local UCP port " + std::to_string(port) + "\r\n\r\nSave connection?");
  // The bind failure comes before any login is sent.
  EXPECT_TRUE(peer_->Events("login").empty());
}

TEST_F(UcpDialog, KeepAliveOnlyWhenItReadsAsSeconds) {
  StartPeer();
  struct Case {
    const char* field;
    const char* item;  // expected KeepAlive item in the result
  } cases[] = {{"0", "\tKeepAlive="}, {"", "\tKeepAlive="}, {"x", "\tKeepAlive="}, {"45", "\tKeepAlive=45"}};
  for (const Case& c : cases) {
    WriteSaved("KeepAlive=30\r\n");
    Open();
    MessageBoxRecorder boxes;
    EditFirst(kCaption, [&](HWND d) {
      EXPECT_EQ(GetText(d, IDC_UCP_KEEPALIVE), "30");
      SetText(d, IDC_UCP_KEEPALIVE, c.field);
    });
    std::string pending = PendingOf(Entries()[0]);
    // The trailing tab makes the match exact, so an empty item cannot match inside "KeepAlive=45".
    EXPECT_NE(pending.find(std::string(c.item) + "\t"), std::string::npos) << c.field << ": " << pending;
    ASSERT_TRUE(sheet_->Apply());
    // An empty item deletes the key on Apply instead of writing it empty.
    if (std::string(c.field) == "45")
      EXPECT_EQ(IniValue(Name(), "KeepAlive"), "45");
    else
      EXPECT_FALSE(IniHasKey(Name(), "KeepAlive")) << c.field;
    // Closes the sheet so the next case opens on freshly written INI.
    sheet_.reset();
  }
}

TEST_F(UcpDialog, PortChecksInTheirOrder) {
  StartPeer();
  struct Case {
    bool receive;
    const char* receivePort;
    const char* localPort;
    int focus;          // 0: accepted
    const char* stored;  // ReceivePort item when accepted
  } cases[] = {
      {false, "5001", "", 0, "\tReceivePort="},  // not receiving: not checked, not stored
      {true, "5001", "", 0, "\tReceivePort=5001"},
      {true, "0", "70000", IDC_UCP_RECEIVEPORT, nullptr},
      {true, "65536", "", IDC_UCP_RECEIVEPORT, nullptr},
      {true, "5001", "70000", IDC_UCP_LOCALPORT, nullptr},
      {false, "", "abc", IDC_UCP_LOCALPORT, nullptr},
  };
  // The receive port is checked before the local port: with 0 and 70000, focus lands on the
  // receive port. 0 and 65536 are refused, as are 70000 and "abc" as local ports. With receiving
  // off, the receive port is neither checked nor stored, so the saved 4000 is dropped.
  for (const Case& c : cases) {
    WriteSaved("ReceivePort=4000\r\n");
    Open();
    MessageBoxRecorder boxes;
    size_t loginsBefore = peer_->Events("login").size();
    std::function<void(HWND)> after;
    // Only refused cases need this step, which checks focus and cancels the dialog that stays
    // open.
    if (c.focus)
      after = [&](HWND d) {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.receivePort << "/" << c.localPort;
        PostClick(d, IDCANCEL);
      };
    EditFirst(
        kCaption,
        [&](HWND d) {
          SetCheck(d, IDC_UCP_RECEIVE, c.receive);
          EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_UCP_RECEIVEPORT)) != FALSE, c.receive);
          SetText(d, IDC_UCP_RECEIVEPORT, c.receivePort);
          SetText(d, IDC_UCP_LOCALPORT, c.localPort);
        },
        after);
    if (c.focus) {
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text, "Invalid Port Number");
      // refused before any test
      EXPECT_EQ(peer_->Events("login").size(), loginsBefore);
    } else {
      ASSERT_EQ(boxes.calls.size(), 1u) << c.receivePort;
      EXPECT_EQ(boxes.calls[0].text, "UCP Connection OK");
      // The trailing tab keeps the match to the whole ReceivePort item.
      EXPECT_NE(PendingOf(Entries()[0]).find(std::string(c.stored) + "\t"), std::string::npos)
          << PendingOf(Entries()[0]);
    }
    ASSERT_EQ(driver_.Pending(), 0u);
    sheet_.reset();
  }
}

TEST_F(UcpDialog, WithoutTheLibraryTheDialogEndsAtOnce) {
  StartPeer();
  WriteSaved();
  Open();
  const std::vector<std::string> before = Entries();
  // With the library unbound, opening the dialog ends at once: it never shows, no box appears and
  // the entry is unchanged.
  tarvex::Unbind(tarvex::Libs().ucp);
  bool shown = false;
  driver_.When(kCaption, [&](HWND d) {
    shown = true;
    PostClick(d, IDCANCEL);
  });
  MessageBoxRecorder boxes;
  SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, 0, 0);
  Click(page_, IDC_MODEMS_PROPERTIES);
  // Testing the entry without the library sends no login either.
  TestEntry(0);
  // Rebinding restores the library for the tests that follow.
  EXPECT_TRUE(tarvex::Bind(tarvex::Libs().ucp));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(peer_->Events("login").empty());
}

TEST_F(UcpDialog, NoServerAsksToSaveAndNoKeepsTheDialog) {
  StartPeer();
  unsigned port = peer_->Port();
  // Stopping the peer closes its port, so the connect fails.
  peer_->Stop();
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  QueueAdd(IDC_SMSCTYPE_UCP, kCaption, [&](HWND d) { FillNew(d); });
  driver_.When(kCaption, [](HWND d) {
    // After No, focus returns to the host field.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_UCP_HOST);
    PostClick(d, IDCANCEL);
  });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "Unable to connect to UCP server at 127.0.0.1:" + std::to_string(port) + "\r\n\r\nSave connection?");
  EXPECT_EQ(boxes.calls[0].type, kSaveQuestion);
  // Cancel after No leaves nothing added.
  EXPECT_TRUE(Entries().empty());
}
}  // namespace
