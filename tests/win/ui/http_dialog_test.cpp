// The HTTP dialog from the SMSC page: the connect test against a plain
// listener, TLS against `openssl s_server`, the proxy path through Debian's
// `tinyproxy` and to an unreachable proxy, server types and templates,
// provider profiles, character set and connection count.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "dialogs/DIALOG_HTTP.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "dialogs/DIALOG_SMSCTYPE.h"
#include "tests/support/cimd_peer.h"
#include "tests/support/controls.h"
#include "tests/support/ini_fixture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/smsc_dialog_fixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/unix_process.h"
#include "win/config.h"

namespace {
using namespace tarvex::test;

// Window caption the dialog driver waits for; every AddNew, QueueAdd, EditFirst and When in this
// file acts on the dialog with this caption.
constexpr const char* kCaption = "HTTP Connection";
// Exact text of the information box after a successful connect test; tests compare the whole
// string, including the CR LF.
constexpr const char* kOk = "HTTP Connection OK.\r\nSend a test message to verify proper configuration.";
// Templates the dialog fills in when "Tarvex SMS" is picked; they are expected back verbatim in
// the stored TemplateText and TemplateBinary.
constexpr const char* kTarvexText = "/?PhoneNumber=@@PhoneNumber@@&Text=@@Text@@";
constexpr const char* kTarvexBinary =
    "/?PhoneNumber=@@PhoneNumber@@&Binary=1&Data=@@Data@@&UDH=@@UDH@@&pid=@@pid@@&dcs=@@dcs@@";

// CB_SETCURSEL does not notify the parent, so CBN_SELENDOK is sent by hand; the dialog's reaction
// to a new type (templates, authentication, profile fields) only happens on that notification.
// ASSERT_NE leaves only this helper, so a missing name fails the test but the caller's callback
// keeps running.
void PickServerType(HWND d, const std::string& name) {
  HWND combo = GetDlgItem(d, IDC_HTTP_SERVERTYPE);
  LRESULT i = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str());
  ASSERT_NE(i, CB_ERR) << name;
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_HTTP_SERVERTYPE, CBN_SELENDOK), (LPARAM)combo);
}

// Returns the selected item's text, or an empty string when nothing is selected; the text is read
// into a 256-byte buffer.
std::string ComboSelection(HWND d, int id) {
  HWND combo = GetDlgItem(d, id);
  LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return "";
  char buf[256] = {};
  SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
  return buf;
}

// Lists the items in combo order, which the profile test uses to check the offered server types
// and their order.
std::vector<std::string> ComboItems(HWND d, int id) {
  std::vector<std::string> out;
  HWND combo = GetDlgItem(d, id);
  LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buf[256] = {};
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
    out.push_back(buf);
  }
  return out;
}

// IsWindowVisible is also FALSE when a parent is hidden, so this reports whether the control
// actually shows.
bool Visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }

class HttpDialog : public SmscDialogTest {
 protected:
  std::string Name(const std::string& host, unsigned port) { return "HTTP - " + host + ":" + std::to_string(port); }
  // Templates that pass every check.
  static void FillTemplates(HWND d) {
    SetText(d, IDC_HTTP_TEMPLATE_TEXT, "/s?to=@@PhoneNumber@@&m=@@Text@@");
    SetText(d, IDC_HTTP_TEMPLATE_BINARY, "/b?to=@@PhoneNumber@@&d=@@DataBin@@");
  }
};

TEST_F(HttpDialog, NewConnectionIsTestedSavedAppliedAndShownAgain) {
  // Counts accepted connections, so the dialog's connect test must reach it exactly once.
  LoopbackListener server;
  ASSERT_NE(server.Port(), 0u);
  // An empty [PELDOR] section means the page starts with no entries.
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  AddNew(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    // The checks before the URL is set are the defaults of a new entry.
    EXPECT_EQ(ComboSelection(d, IDC_HTTP_SERVERTYPE), "Custom");
    EXPECT_EQ(GetText(d, IDC_HTTP_THREADS), "1");
    EXPECT_EQ(ComboSelection(d, IDC_HTTP_CHARSET), "utf-8");
    EXPECT_FALSE(Checked(d, IDC_HTTP_LONGTEXT7BIT));
    EXPECT_TRUE(Checked(d, IDC_HTTP_UNICODEHEX));
    // Both start disabled; the proxy test shows IDC_HTTP_USEPROXY enabling the proxy edit.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_HTTP_PROXY)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_HTTP_OVERRIDE)));
    SetText(d, IDC_HTTP_URL, "http://127.0.0.1:" + std::to_string(server.Port()) + "/send");
    // Picking the type rewrites both templates and checks authentication.
    PickServerType(d, "Tarvex SMS");
    EXPECT_EQ(GetText(d, IDC_HTTP_TEMPLATE_TEXT), kTarvexText);
    EXPECT_EQ(GetText(d, IDC_HTTP_TEMPLATE_BINARY), kTarvexBinary);
    EXPECT_TRUE(Checked(d, IDC_HTTP_AUTH));
    // the dialog's own change of the templates keeps the type
    EXPECT_EQ(ComboSelection(d, IDC_HTTP_SERVERTYPE), "Tarvex SMS");
    SetText(d, IDC_HTTP_USER, "acct");
  });
  // No callback left waiting means the dialog did open and close.
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kOk);
  // Only the icon bits are compared, so the button flags may vary here.
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  EXPECT_EQ(server.Accepted(), 1u);
  const std::string name = Name("127.0.0.1", server.Port());
  // The URL's host and port went into the name, and only its path, without the leading slash, into
  // RootURL. With the 7-bit box unchecked the entry still stores LongTextAsText=Yes, and the
  // checked hex box adds no Unicode key.
  EXPECT_EQ(Entries(), (std::vector<std::string>{name + "\t" + name + "\tRootURL=send\tUserName=acct\tTemplateText=" +
                                                 kTarvexText + "\tTemplateBinary=" + kTarvexBinary +
                                                 "\tServerType=Tarvex SMS\tHTTPUseAuth=Yes\tSenderAddressOverride=Yes"
                                                 "\tUseSSL=No\tThreadCount=1\tLongTextAsText=Yes"}));
  // Apply writes the pending keys into the section named after the entry, in the same order as the
  // pending text.
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(IniKeys(name),
            (std::vector<std::string>{"RootURL", "UserName", "TemplateText", "TemplateBinary", "ServerType",
                                      "HTTPUseAuth", "SenderAddressOverride", "UseSSL", "ThreadCount",
                                      "LongTextAsText"}));
  // opened again it shows what was stored
  driver_.When(kCaption, [&](HWND d) {
    // The URL is rebuilt from the name's host and port plus RootURL.
    EXPECT_EQ(GetText(d, IDC_HTTP_URL), "http://127.0.0.1:" + std::to_string(server.Port()) + "/send");
    EXPECT_EQ(ComboSelection(d, IDC_HTTP_SERVERTYPE), "Tarvex SMS");
    EXPECT_EQ(GetText(d, IDC_HTTP_ROUTENAME), name);
    EXPECT_FALSE(Checked(d, IDC_HTTP_LONGTEXT7BIT));
    EXPECT_TRUE(Checked(d, IDC_HTTP_UNICODEHEX));
    // Cancel, so reopening leaves the entry unchanged.
    PostClick(d, IDCANCEL);
  });
  // Selects the only entry, so Properties opens it.
  SendDlgItemMessageA(page_, IDC_MODEMS_LIST, LB_SETCURSEL, 0, 0);
  Click(page_, IDC_MODEMS_PROPERTIES);
  ASSERT_EQ(driver_.Pending(), 0u);
}

TEST_F(HttpDialog, HttpsIsNegotiatedWithTheServer) {
  TempDir dir;
  std::string out;
  // A self-signed key and certificate for CN=localhost in the temporary folder; the command output
  // is shown on failure.
  ASSERT_EQ(RunUnix("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 2 -keyout k.pem -out c.pem",
                    dir.path(), &out),
            0)
      << out;
  unsigned port = FreeLoopbackPort();
  UnixProcess tls;
  // -naccept 1 makes s_server exit after one connection, which is what lets WaitExit below prove
  // the dialog connected.
  ASSERT_TRUE(tls.Start("openssl s_server -accept " + std::to_string(port) +
                            " -cert c.pem -key k.pem -tls1_2 -www -naccept 1",
                        dir.path(), 60));
  // Waiting for ACCEPT keeps the dialog from connecting before the server listens.
  ASSERT_TRUE(tls.WaitForOutput("ACCEPT", 15000)) << tls.Output();
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  AddNew(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    // localhost matches the certificate's CN; the success box expected below shows the test
    // accepts this self-signed certificate.
    SetText(d, IDC_HTTP_URL, "https://localhost:" + std::to_string(port) + "/api/send");
    FillTemplates(d);
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kOk);
  ASSERT_EQ(Entries().size(), 1u);
  std::string pending = PendingOf(Entries()[0]);
  EXPECT_NE(pending.find("\tRootURL=api/send\t"), std::string::npos) << pending;
  EXPECT_NE(pending.find("\tUseSSL=Yes\t"), std::string::npos) << pending;
  // rfind at position 0 checks the entry begins with the name built from the URL's host and port.
  EXPECT_EQ(Entries()[0].rfind(Name("localhost", port) + "\t", 0), 0u);
  // the server counts a finished handshake
  EXPECT_TRUE(tls.WaitExit(10000));
  // s_server prints this count of completed handshakes in its statistics when it exits.
  EXPECT_NE(tls.Output().find("1 server accepts that finished"), std::string::npos) << tls.Output();
}

TEST_F(HttpDialog, FailedNegotiationKeepsTheDialogAndSavesNothing) {
  // The listener answers with plain HTTP text, so a TLS handshake against it fails.
  LoopbackListener plain("HTTP/1.0 400 Bad Request\r\n\r\n");
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  // The Add click comes below, after a second callback is queued for the dialog's next showing.
  QueueAdd(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    SetText(d, IDC_HTTP_URL, "https://127.0.0.1:" + std::to_string(plain.Port()));
    FillTemplates(d);
  });
  driver_.When(kCaption, [](HWND d) {
    // After the failure the dialog shows again with focus back on the URL.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_HTTP_URL);
    PostClick(d, IDCANCEL);
  });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  ASSERT_EQ(boxes.calls.size(), 1u);
  const std::string head = "Unable to negotiate SSL/TLS connection with server\r\n\r\n";
  EXPECT_EQ(boxes.calls[0].text.substr(0, head.size()), head);
  EXPECT_GT(boxes.calls[0].text.size(), head.size());  // the reason follows
  // Here the full type is compared, so no other flags may be set.
  EXPECT_EQ(boxes.calls[0].type, (UINT)(MB_OK | MB_ICONERROR));
  // Cancelling after the failure leaves no entry.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(HttpDialog, ProxyIsWhatTheTestConnectsTo) {
  TempDir dir;
  unsigned port = FreeLoopbackPort();
  {
    std::ofstream conf(dir.path() + "tinyproxy.conf", std::ios::binary);
    // Listens and allows only loopback on the chosen port; -d below keeps tinyproxy in the
    // foreground so its log lands in Output().
    conf << "Port " << port << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 5\nLogLevel Info\n";
  }
  UnixProcess proxy;
  ASSERT_TRUE(proxy.Start("tinyproxy -d -c tinyproxy.conf", dir.path(), 60));
  // Waits until the proxy accepts connections before the dialog tries it.
  ASSERT_TRUE(WaitForListener((unsigned short)port, 15000)) << proxy.Output();
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  // the server itself is not reachable from here: only the proxy is tried
  AddNew(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    // .invalid never resolves, so the success box can only come through the proxy.
    SetText(d, IDC_HTTP_URL, "http://sms.provider.invalid/send");
    FillTemplates(d);
    SetCheck(d, IDC_HTTP_USEPROXY, true);
    // Checking the box enables the proxy edit and its label.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_HTTP_PROXY)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_HTTP_PROXY_LABEL)));
    SetText(d, IDC_HTTP_PROXY, "127.0.0.1:" + std::to_string(port));
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kOk);
  std::string pending = PendingOf(Entries()[0]);
  // The proxy is stored as typed, host and port.
  EXPECT_NE(pending.find("\tHTTPProxy=127.0.0.1:" + std::to_string(port) + "\t"), std::string::npos) << pending;
  // tinyproxy logs this line for each client it accepts, which shows the test went through it.
  EXPECT_TRUE(proxy.WaitForOutput("Connect (file descriptor", 5000)) << proxy.Output();
}

TEST_F(HttpDialog, UnreachableProxyIsNamedWithPort80) {
  // nothing may listen on 127.0.0.1:80 for this to mean anything
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(80);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A successful connect means something answers on port 80, and the expected failure could not
  // happen.
  bool listening = connect(probe, (sockaddr*)&a, sizeof a) == 0;
  closesocket(probe);
  if (listening) GTEST_SKIP() << "something listens on port 80 here";
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  QueueAdd(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    // Port 1 on the server is never tried: the proxy fails first.
    SetText(d, IDC_HTTP_URL, "http://127.0.0.1:1/send");
    FillTemplates(d);
    SetCheck(d, IDC_HTTP_USEPROXY, true);
    // A proxy without a port; the message below shows port 80 added.
    SetText(d, IDC_HTTP_PROXY, "127.0.0.1");
  });
  driver_.When(kCaption, [](HWND d) {
    // Second showing, after the connect failure: focus is on the proxy field.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_HTTP_PROXY);
    // an empty proxy field is refused before any test
    SetText(d, IDC_HTTP_PROXY, "");
    PostClick(d, IDOK);
  });
  // Third showing, after the "Field is required" box.
  driver_.When(kCaption, [](HWND d) { PostClick(d, IDCANCEL); });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  // First box from the proxy failure, second from the empty-field check; nothing is saved.
  ASSERT_EQ(boxes.calls.size(), 2u);
  EXPECT_EQ(boxes.calls[0].text, "Unable to connect to proxy server 127.0.0.1:80");
  EXPECT_EQ(boxes.calls[1].text, "Field is required");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(HttpDialog, TemplatesFollowTheServerTypeAndAreChecked) {
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  QueueAdd(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    // Port 1 is never contacted: every OK below stops at a template check first.
    SetText(d, IDC_HTTP_URL, "http://127.0.0.1:1/");
    PickServerType(d, "BT Ignite");
    // "BT Ignite" clears authentication, and going back to "Tarvex SMS" sets it again.
    EXPECT_FALSE(Checked(d, IDC_HTTP_AUTH));
    PickServerType(d, "Tarvex SMS");
    EXPECT_TRUE(Checked(d, IDC_HTTP_AUTH));
    // typing switches to "Custom" and keeps the text
    SetText(d, IDC_HTTP_TEMPLATE_TEXT, "/mine?n=@@PhoneNumber@@");
    EXPECT_EQ(ComboSelection(d, IDC_HTTP_SERVERTYPE), "Custom");
    EXPECT_EQ(GetText(d, IDC_HTTP_TEMPLATE_TEXT), "/mine?n=@@PhoneNumber@@");
    EXPECT_EQ(GetText(d, IDC_HTTP_TEMPLATE_BINARY), kTarvexBinary);
    // picking "Custom" empties both
    PickServerType(d, "Custom");
    EXPECT_EQ(GetText(d, IDC_HTTP_TEMPLATE_TEXT), "");
    EXPECT_EQ(GetText(d, IDC_HTTP_TEMPLATE_BINARY), "");
  });
  // Each step types a template pair and presses OK; the dialog reappears after each refusal for
  // the next step.
  struct Step {
    const char* text;
    const char* binary;
  } steps[] = {{"/x?n=@@PhoneNumber@@", "/b"},
               {"/x?m=@@Text@@", ""},
               {"/x?n=@@phonenumber@@&m=@@text@@", ""},
               {"/x?n=@@phonenumber@@&m=@@text@@", "/b?n=@@PhoneNumber@@&d=@@Data@@"}};
  for (const Step& s : steps) {
    // The step is captured by value because the callbacks run later, during the Add click.
    driver_.When(kCaption, [s](HWND d) {
      SetText(d, IDC_HTTP_TEMPLATE_TEXT, s.text);
      SetText(d, IDC_HTTP_TEMPLATE_BINARY, s.binary);
      PostClick(d, IDOK);
    });
  }
  driver_.When(kCaption, [](HWND d) {
    // Last refusal puts focus on the binary template; Cancel then closes without saving.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_HTTP_TEMPLATE_BINARY);
    PostClick(d, IDCANCEL);
  });
  Click(page_, IDC_MODEMS_ADD);
  ASSERT_EQ(driver_.Pending(), 0u);
  std::vector<std::string> texts;
  for (const auto& c : boxes.calls) texts.push_back(c.text);
  // Traced in order: the emptied "Custom" templates give "Field is required";
  // "/x?n=@@PhoneNumber@@" lacks a text parameter, so the text template is checked before "/b";
  // "/x?m=@@Text@@" lacks the number; lower-case parameters pass, so matching ignores case, and
  // the empty binary is refused; the last binary has number and data but no UDH.
  EXPECT_EQ(texts, (std::vector<std::string>{"Field is required",
                                             "Template must contain @@Text@@ or @@Data@@ or @@DataBin@@ parameter!",
                                             "Template must contain @@PhoneNumber@@ parameter!",
                                             "Field is required",
                                             "Template must contain @@UDH@@ or @@UDHBin@@ parameter!"}));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(HttpDialog, CharsetAndConnectionCountAsStored) {
  LoopbackListener server;
  // The stored section must match the entry name, since the dialog parses host and port from it.
  const std::string name = Name("127.0.0.1", server.Port());
  struct Case {
    const char* stored;   // Charset in the section ("" none)
    const char* shown;    // selection when opened
    const char* pick;     // picked before OK
    const char* threads;  // typed count
    const char* items;    // expected in the result
  } cases[] = {
      {"", "utf-8", "utf-8", "abc", "\tThreadCount=1\tUnicodeAsText="},
      {"iso-8859-1", "iso-8859-1", "utf-8", "0", "\tThreadCount=1\tUnicodeAsText=\tCharset="},
  };
  for (const Case& c : cases) {
    // Charset is written only when the case stores one.
    std::string charsetLine = *c.stored ? std::string("Charset=") + c.stored + "\r\n" : "";
    WriteIni("[PELDOR]\r\nModem1=" + name + "\r\n[" + name +
             "]\r\nUseSSL=No\r\nServerType=Custom\r\nTemplateText=/t?n=@@PhoneNumber@@&m=@@Text@@\r\n"
             "TemplateBinary=/b?n=@@PhoneNumber@@&d=@@DataBin@@\r\nHTTPUseAuth=No\r\nSenderAddressOverride=Yes\r\n"
             "ThreadCount=4\r\nUnicodeAsText=Yes\r\n" + charsetLine);
    Open();
    MessageBoxRecorder boxes;
    EditFirst(kCaption, [&](HWND d) {
      EXPECT_EQ(ComboSelection(d, IDC_HTTP_CHARSET), c.shown);
      EXPECT_EQ(GetText(d, IDC_HTTP_THREADS), "4");
      // UnicodeAsText=Yes shows as the hex box unchecked; checking it empties the stored value.
      EXPECT_FALSE(Checked(d, IDC_HTTP_UNICODEHEX));
      SetCheck(d, IDC_HTTP_UNICODEHEX, true);
      HWND combo = GetDlgItem(d, IDC_HTTP_CHARSET);
      SendMessageA(combo, CB_SETCURSEL, SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)c.pick), 0);
      // "abc" and "0" both end up stored as ThreadCount=1.
      SetText(d, IDC_HTTP_THREADS, c.threads);
    });
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, kOk);
    std::string pending = PendingOf(Entries()[0]);
    // Case 1: no stored charset shows utf-8, "abc" becomes 1. Case 2: the stored iso-8859-1 is
    // shown, picking utf-8 gives an empty Charset, "0" becomes 1.
    EXPECT_NE(pending.find(std::string(c.items) + "\t"), std::string::npos) << pending;
    ASSERT_TRUE(sheet_->Apply());
    // An empty Charset leaves no key in the section after Apply.
    EXPECT_FALSE(IniHasKey(name, "Charset"));
    EXPECT_EQ(IniValue(name, "ThreadCount"), "1");
    // The sheet is released so the next case opens a fresh one on the rewritten INI.
    sheet_.reset();
  }
}

TEST_F(HttpDialog, ProviderProfileFillsTheFieldsAndHidesTheTemplates) {
  LoopbackListener server;
  // Each subfolder of HTTPSMSC holding a TEMPLATE.INI can become a provider type.
  std::string base = tarvex::PrivateDataDir() + "HTTPSMSC\\";
  CreateDirectoryA(base.c_str(), nullptr);
  // Only Acme should be offered: .hidden starts with a dot and NoTemplate has no TEMPLATE.INI.
  for (const char* d : {"Acme", ".hidden", "NoTemplate"}) CreateDirectoryA((base + d).c_str(), nullptr);
  std::string profile = "[Send]\r\nHostName=127.0.0.1\r\nHostPort=" + std::to_string(server.Port()) +
                        "\r\nUseSSL=No\r\nRootURL=/gw/send\r\nUserName=acme-user\r\nPassword=acme-pw\r\n"
                        "HTTPUseAuth=Yes\r\nThreadCount=3\r\nSenderAddress=ACME\r\n";
  std::ofstream(base + "Acme\\TEMPLATE.INI", std::ios::binary) << profile;
  std::ofstream(base + ".hidden\\TEMPLATE.INI", std::ios::binary) << profile;
  WriteIni("[PELDOR]\r\n");
  Open();
  MessageBoxRecorder boxes;
  AddNew(IDC_SMSCTYPE_HTTP, kCaption, [&](HWND d) {
    EXPECT_EQ(ComboItems(d, IDC_HTTP_SERVERTYPE),
              (std::vector<std::string>{"Custom", "Tarvex SMS", "BT Ignite", "Acme"}));
    SetCheck(d, IDC_HTTP_USEPROXY, true);
    // A proxy is set before picking, to show the profile clears it.
    SetText(d, IDC_HTTP_PROXY, "old-proxy");
    PickServerType(d, "Acme");
    // The URL is built from HostName, HostPort and RootURL of the [Send] section.
    EXPECT_EQ(GetText(d, IDC_HTTP_URL), "http://127.0.0.1:" + std::to_string(server.Port()) + "/gw/send");
    EXPECT_EQ(GetText(d, IDC_HTTP_USER), "acme-user");
    EXPECT_EQ(GetText(d, IDC_HTTP_PASSWORD), "acme-pw");
    EXPECT_TRUE(Checked(d, IDC_HTTP_AUTH));
    EXPECT_EQ(GetText(d, IDC_HTTP_THREADS), "3");
    EXPECT_EQ(GetText(d, IDC_HTTP_SENDER), "ACME");
    // the profile has no proxy: the box is cleared
    EXPECT_FALSE(Checked(d, IDC_HTTP_USEPROXY));
    for (int id : {IDC_HTTP_TEMPLATE_TEXT, IDC_HTTP_TEMPLATE_BINARY, IDC_HTTP_TEXT_LABEL, IDC_HTTP_BINARY_LABEL})
      EXPECT_FALSE(Visible(d, id)) << id;
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kOk);
  std::string pending = PendingOf(Entries()[0]);
  EXPECT_NE(pending.find("\tServerType=Acme\t"), std::string::npos) << pending;
  EXPECT_NE(pending.find("\tRootURL=gw/send\t"), std::string::npos) << pending;
  // A provider type stores no templates, only its name as ServerType.
  EXPECT_EQ(pending.find("TemplateText"), std::string::npos) << pending;
  EXPECT_EQ(server.Accepted(), 1u);
  // Removes the profile folders so other tests see only the built-in types.
  RemoveTree(base);
}
}  // namespace
