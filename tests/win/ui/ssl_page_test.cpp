// The SSL/TLS page and the certificate dialog, hosted in the real property
// sheet, with the real TLSLINK.DLL making keys, certificates and requests.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/sheet.h"
#include "app/startup.h"
#include "base/scramble.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_SSL.h"
#include "dialogs/DIALOG_SSLCERT.h"
#include "ssl/dialog_ssl.h"
#include "ssl/dialog_sslcert.h"
#include "tests/support/controls.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/sheet_steps.h"
#include "tests/support/test_env.h"
#include "tests/support/unix_process.h"
#include "tests/support/window_driver.h"
#include "win/config.h"
#include "win/ini.h"

namespace {
using namespace tarvex;
using namespace tarvex::test;

// Exact texts the page is expected to show. kText3Start is only the fixed opening of the third
// text, so tests compare it as a prefix.
constexpr char kCertTitle[] = "Generate SSL/TLS Certificate";
constexpr char kText1[] = "1. SSL/TLS (HTTPS) support is available for connecting to other servers.";
constexpr char kText2On[] =
    "2. SSL/TLS (HTTPS) support has been enabled for this server to accept connections.  Please review the SSL/TLS "
    "related port assignments on the \"Web\" and \"MMSC\" pages of this configuration dialog.";
constexpr char kText2Off[] =
    "2. SSL/TLS (HTTPS) support has not been enabled for this server to accept connections.  To enable this support, "
    "you must first generate a server certificate.";
constexpr char kText3Start[] =
    "3. The current server certificate has not been signed by a certificate authority.  This will not affect SMPP "
    "over SSL connections, however web browsers will display a warning when connecting in HTTPS mode.  To remove "
    "this warning, you must purchase a server certificate from a third party Certificate Authority (CA).  A CA "
    "verifies that the identity claimed on your certificate is valid, which in theory helps prevent another party "
    "from masquerading with your server's identity.  For more information, visit ";

// A one-page table, so the SSL/TLS page is the only page in the sheet that DriveSheet builds.
const PageRow kSslOnly[] = {{"SSL/TLS", "DIALOG_SSL", SslPageProc, nullptr, nullptr}};
const PageTable kTable{kSslOnly, {}};

// The page's visible state.
struct PageState {
  // The three status texts, in the order IDC_SSL_STATUS1 to IDC_SSL_STATUS3.
  std::string t1, t2, t3;
  // Whether the Request button is visible; after generating, the tests expect it shown.
  bool requestShown;
};
PageState Read(HWND page) {
  // Reads every value at once, so a PageState taken before an action can be compared with one
  // taken after it.
  return {GetText(page, IDC_SSL_STATUS1), GetText(page, IDC_SSL_STATUS2), GetText(page, IDC_SSL_STATUS3),
          IsWindowVisible(GetDlgItem(page, IDC_SSL_REQUEST)) != FALSE};
}

struct Subject {
  // The nine certificate-dialog fields in the order Shown fills them; password2 is the
  // confirmation that must equal password.
  std::string host, email, company, department, city, state, country, password, password2;
};
// Every field is filled and both passwords are equal, so the dialog accepts this subject on the
// first OK.
const Subject kFull{"localhost", "admin@pivoxel.example", "Pivoxel GmbH", "Messaging", "Darmstadt", "Hessen", "DE",
                    "open sesame", "open sesame"};

void Type(HWND dialog, const Subject& s) {
  // Pairs each control with a pointer into `s`; the array must not outlive `s`, which holds only
  // while Type runs.
  const std::pair<int, const std::string*> fields[] = {
      {IDC_SSLCERT_HOST, &s.host},       {IDC_SSLCERT_EMAIL, &s.email},   {IDC_SSLCERT_COMPANY, &s.company},
      {IDC_SSLCERT_DEPARTMENT, &s.department}, {IDC_SSLCERT_CITY, &s.city}, {IDC_SSLCERT_STATE, &s.state},
      {IDC_SSLCERT_COUNTRY, &s.country}, {IDC_SSLCERT_PASSWORD, &s.password}, {IDC_SSLCERT_PASSWORD2, &s.password2},
  };
  // Every field is written, including empty ones, so a value from an earlier Type is cleared when
  // the new Subject leaves it empty.
  for (auto& [id, text] : fields) SetDlgItemTextA(dialog, id, text->c_str());
}

Subject Shown(HWND dialog) {
  // Aggregate initialisation, so the argument order must match Subject's member order exactly or
  // fields end up swapped.
  return {GetText(dialog, IDC_SSLCERT_HOST),     GetText(dialog, IDC_SSLCERT_EMAIL),
          GetText(dialog, IDC_SSLCERT_COMPANY),  GetText(dialog, IDC_SSLCERT_DEPARTMENT),
          GetText(dialog, IDC_SSLCERT_CITY),     GetText(dialog, IDC_SSLCERT_STATE),
          GetText(dialog, IDC_SSLCERT_COUNTRY),  GetText(dialog, IDC_SSLCERT_PASSWORD),
          GetText(dialog, IDC_SSLCERT_PASSWORD2)};
}

std::string FileText(const std::string& path) {
  std::string out;
  // A missing or unopenable file gives an empty string instead of failing, which the tests use as
  // the "no file" case.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(h);
  return out;
}

// The sheet opens on its second page while no connection exists.
HWND SslPageOf(HWND sheet) { return ShowPage(sheet, 0); }

class SslPage : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before any test in it.
  static void SetUpTestSuite() { ASSERT_TRUE(PrepareProcess()); }
  void SetUp() override {
    // Every test needs the TLS library bound and SSL marked available; otherwise generating cannot
    // work and the test stops here.
    ASSERT_TRUE(Libs().tls.Bound());
    ASSERT_TRUE(App().sslAvailable);
    // Removes the key, certificate, request, CA reply and settings file, so each test starts with
    // no certificate on disk.
    for (const char* f : {"SSL.KEY", "SSL.CRT", "SSL.CSR", "SSL.CA", "SSL.INI"})
      DeleteFileA((ProgramDataDir() + f).c_str());
    // Resets the program's certificate flag to match the emptied directory.
    App().serverCert = false;
  }
  // Opens the certificate dialog from the page and generates with `s`.
  void GenerateFromPage(HWND page, const Subject& s) {
    // DriveModal clicks Generate, waits for a window with the dialog title, runs the handler in
    // it, and reports whether that window appeared.
    bool opened = DriveModal([&] { Click(page, IDC_SSL_GENERATE); }, kCertTitle, [&](HWND dialog) {
      Type(dialog, s);
      Click(dialog, IDOK);
    });
    EXPECT_TRUE(opened);
  }
  // Reads a key from the [SSL] section; "<missing>" marks a key that was never written.
  std::string Ini(const char* key) { return IniRead(SslIniPath(), "SSL", key, "<missing>"); }
  // Records every message box; tests set its reply with Answer before the click that raises a box.
  MessageBoxRecorder boxes;
};

TEST_F(SslPage, WithoutCertificateGeneratingOpensTheDialogWithoutAsking) {
  PageState before{}, after{};
  DriveSheet(kTable, [&](HWND sheet) {
    HWND page = SslPageOf(sheet);
    before = Read(page);
    GenerateFromPage(page, kFull);
    after = Read(page);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(before.t1, kText1);
  EXPECT_EQ(before.t2, kText2Off);
  EXPECT_EQ(before.t3, "");
  EXPECT_FALSE(before.requestShown);
  // With no certificate, Generate must open the dialog without asking first, so no box at all is
  // expected.
  EXPECT_TRUE(boxes.calls.empty()) << boxes.calls[0].text;

  // after generating: a certificate, not signed
  EXPECT_TRUE(App().serverCert);
  EXPECT_EQ(after.t1, kText1);
  EXPECT_EQ(after.t2, kText2On);
  // rfind with position 0 only matches at the start, so this is a starts-with check.
  EXPECT_EQ(after.t3.rfind(kText3Start, 0), 0u) << after.t3;
  // sizeof counts the terminating null, so the text must run at least two characters past the
  // fixed opening.
  EXPECT_GT(after.t3.size(), sizeof kText3Start);
  EXPECT_TRUE(after.requestShown);
  // Generating must also leave a non-empty SSL.CSR for the Request button to point to.
  EXPECT_FALSE(FileText(ProgramDataDir() + "SSL.CSR").empty());
}

TEST_F(SslPage, WithCertificateItAsksAndOnlyYesOpensTheDialog) {
  // Creates the certificate through the library without the dialog; a zero return means generation
  // failed.
  ASSERT_NE(Libs().tls.GenerateCertificate("DE", "", "", "Pivoxel", "", "localhost", "a@b.example", "pw"), 0);
  bool openedAfterNo = true, openedAfterCancel = true, openedAfterYes = false;
  std::string info;
  DriveSheet(kTable, [&](HWND sheet) {
    HWND page = SslPageOf(sheet);
    // No answers the first confirmation; the dialog must then stay closed, so DriveModal should
    // return false.
    boxes.Answer(IDNO);
    openedAfterNo = DriveModal([&] { Click(page, IDC_SSL_GENERATE); }, kCertTitle, [](HWND d) { Click(d, IDCANCEL); });
    // Cancel on the confirmation must also keep the dialog closed.
    boxes.Answer(IDCANCEL);
    openedAfterCancel = DriveModal([&] { Click(page, IDC_SSL_GENERATE); }, kCertTitle, [](HWND d) { Click(d, IDCANCEL); });
    // Only Yes opens the dialog, which is then cancelled at once so nothing is regenerated.
    boxes.Answer(IDYES);
    openedAfterYes = DriveModal([&] { Click(page, IDC_SSL_GENERATE); }, kCertTitle, [](HWND d) { Click(d, IDCANCEL); });
    // The Request button raises the fourth box, the information text about SSL.CSR and SSL.CA.
    Click(page, IDC_SSL_REQUEST);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_FALSE(openedAfterNo);
  EXPECT_FALSE(openedAfterCancel);
  EXPECT_TRUE(openedAfterYes);
  // Three confirmations, one per Generate click whatever the answer, plus the Request information
  // box.
  ASSERT_EQ(boxes.calls.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(boxes.calls[i].text,
              "A Certificate Sign Request (CSR) has already been generated.  If you continue, a new CSR will be "
              "generated, and any certificates related to your previous CSR will be invalidated.\r\n\r\nAre you "
              "sure you wish to continue?");
    // Masks leave only the button set and the icon, so extra flags on the box do not affect the
    // check.
    EXPECT_EQ(boxes.calls[i].type & (MB_TYPEMASK | MB_ICONMASK), (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
  }
  EXPECT_EQ(boxes.calls[3].text,
            "To obtain a signed certificate from a Certificate Authority (CA), you must submit a certificate sign "
            "request (CSR) to the CA.  The CSR is located in the file named SSL.CSR in the TarvexSMS directory."
            "\r\n\r\nWhen you have received your signed certificate back from the CA, save it to a file named SSL.CA "
            "in the TarvexSMS directory.");
  EXPECT_EQ(boxes.calls[3].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  // Cancel in the dialog wrote nothing
  EXPECT_EQ(Ini("Host"), "<missing>");
}

TEST_F(SslPage, SignedCertificateEmptiesTheThirdText) {
  // The Request file this produces is what the CA commands below sign.
  ASSERT_NE(Libs().tls.GenerateCertificate("DE", "", "", "Pivoxel", "", "localhost", "a@b.example", "pw"), 0);
  std::string out;
  // Creates a throwaway CA valid for two days and uses it to sign SSL.CSR into SSL.CA in the
  // program data directory, where the page looks for a signed certificate.
  int code = RunUnix(
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=TestCA -days 2 -keyout ca.key -out ca.crt && "
      "openssl x509 -req -in SSL.CSR -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -out SSL.CA",
      ProgramDataDir(), &out);
  // A non-zero exit code means openssl failed; its captured output is printed with the failure.
  ASSERT_EQ(code, 0) << out;
  PageState state{};
  DriveSheet(kTable, [&](HWND sheet) {
    // The page is read just after the sheet opens, so its state must come from the files at
    // startup.
    state = Read(SslPageOf(sheet));
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_EQ(state.t1, kText1);
  EXPECT_EQ(state.t2, kText2On);
  // With SSL.CA present the unsigned-certificate warning disappears, while the Request button
  // stays visible.
  EXPECT_EQ(state.t3, "");
  EXPECT_TRUE(state.requestShown);
}

TEST_F(SslPage, CertificateDialogChecksRequiredFieldsInOrder) {
  // Each step fills the field the previous one complained about.
  struct Step {
    // Changes the accumulated Subject before the next OK, filling the field the previous step
    // complained about.
    void (*fill)(Subject&);
    const char* message;
    // The control expected to hold the keyboard focus after the box.
    int focus;
  };
  // The order shows which fields are required: host, email, company, country, password.
  // Department, city and state never block. The last step differs only in case, so the password
  // comparison is case-sensitive.
  const Step steps[] = {
      {[](Subject&) {}, "Field is required", IDC_SSLCERT_HOST},
      {[](Subject& s) { s.host = "localhost"; }, "Field is required", IDC_SSLCERT_EMAIL},
      {[](Subject& s) { s.email = "a@b.example"; }, "Field is required", IDC_SSLCERT_COMPANY},
      {[](Subject& s) { s.company = "Pivoxel"; }, "Field is required", IDC_SSLCERT_COUNTRY},
      {[](Subject& s) { s.country = "DE"; }, "Field is required", IDC_SSLCERT_PASSWORD},
      {[](Subject& s) { s.password = "one"; }, "Passwords must match", IDC_SSLCERT_PASSWORD},
      {[](Subject& s) { s.password2 = "One"; }, "Passwords must match", IDC_SSLCERT_PASSWORD},
  };
  std::vector<int> focus;
  bool stillOpen = false;
  // Shared by all steps, so each fill adds to what earlier steps set.
  Subject s{};
  DriveSheet(kTable, [&](HWND sheet) {
    DriveModal([&] { Click(SslPageOf(sheet), IDC_SSL_GENERATE); }, kCertTitle, [&](HWND dialog) {
      for (const Step& step : steps) {
        step.fill(s);
        Type(dialog, s);
        Click(dialog, IDOK);
        // Read right after OK returns, while the dialog is still up, to see where the check moved
        // the focus.
        focus.push_back(GetDlgCtrlID(GetFocus()));
      }
      // After seven rejected OKs the dialog must still be open; Cancel then closes it.
      stillOpen = IsWindow(dialog) != FALSE;
      Click(dialog, IDCANCEL);
    });
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  EXPECT_TRUE(stillOpen);
  // One error box per step, no more and no fewer.
  ASSERT_EQ(boxes.calls.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes.calls[i].text, steps[i].message);
    EXPECT_EQ(boxes.calls[i].caption, "Tarvex SMS/MMS Gateway v2012.11.30");
    EXPECT_EQ(boxes.calls[i].type & MB_ICONMASK, (UINT)MB_ICONERROR);
    EXPECT_EQ(focus[i], steps[i].focus);
  }
  // Only the last box is checked for MB_SETFOREGROUND.
  EXPECT_TRUE(boxes.calls.back().type & MB_SETFOREGROUND);
  // Rejected input writes no settings and creates no certificate.
  EXPECT_EQ(Ini("Host"), "<missing>");
  EXPECT_EQ(Libs().tls.ServerCertExists(), 0);
}

TEST_F(SslPage, SecondOpeningShowsPreviousValuesAndNewHostRescramblesThePassword) {
  Subject partial = kFull;
  // Leaves the three optional fields empty, to check they are stored and shown back as empty
  // values.
  partial.department = partial.city = partial.state = "";
  Subject shown{}, shownAfterRename{};
  Subject renamed = partial;
  renamed.host = "gw.pivoxel.example";
  DriveSheet(kTable, [&](HWND sheet) {
    HWND page = SslPageOf(sheet);
    GenerateFromPage(page, partial);
    // Once a certificate exists, each Generate click asks first; Yes lets the dialog open.
    boxes.Answer(IDYES);
    DriveModal([&] { Click(page, IDC_SSL_GENERATE); }, kCertTitle, [&](HWND dialog) {
      // The second opening must show what the first generation stored, including the password in
      // both password fields.
      shown = Shown(dialog);
      Type(dialog, renamed);
      Click(dialog, IDOK);
    });
    boxes.Answer(IDYES);
    DriveModal([&] { Click(page, IDC_SSL_GENERATE); }, kCertTitle, [&](HWND dialog) {
      // The third opening must show the renamed host's values; Cancel leaves them as stored.
      shownAfterRename = Shown(dialog);
      Click(dialog, IDCANCEL);
    });
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  auto same = [](const Subject& a, const Subject& b) {
    // Compares all nine fields at once through vectors, because Subject has no operator==.
    return std::vector<std::string>{a.host, a.email, a.company, a.department, a.city, a.state, a.country, a.password,
                                    a.password2} ==
           std::vector<std::string>{b.host, b.email, b.company, b.department, b.city, b.state, b.country, b.password,
                                    b.password2};
  };
  EXPECT_TRUE(same(shown, partial)) << shown.host << "|" << shown.password << "|" << shown.password2;
  EXPECT_TRUE(same(shownAfterRename, renamed)) << shownAfterRename.host << "|" << shownAfterRename.password;

  // the file as written: empty optional fields stand as empty values, the
  // password is scrambled with the current host name
  std::string ini = FileText(SslIniPath());
  // Lines end in CRLF and empty fields appear as "Key=" with nothing after the equals sign.
  for (const char* line : {"Department=\r\n", "City=\r\n", "State=\r\n", "Country=DE\r\n", "Host=gw.pivoxel.example\r\n",
                           "EMail=admin@pivoxel.example\r\n", "Company=Pivoxel GmbH\r\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  std::string stored = Ini("Password");
  // The stored password depends on the host: it matches scrambling with the new host and differs
  // from scrambling with the old one.
  EXPECT_EQ(stored, Scramble("gw.pivoxel.example", "open sesame"));
  EXPECT_NE(stored, Scramble("localhost", "open sesame"));
  // The plain password must appear nowhere in the file.
  EXPECT_EQ(ini.find("open sesame"), std::string::npos);

  // the certificate is for the new host
  std::string out;
  // -verify checks the request's signature. RFC2253 prints the subject with CN first, and the
  // empty optional fields leave no OU, L or ST parts between CN, O and C.
  EXPECT_EQ(RunUnix("openssl req -in SSL.CSR -verify -noout -subject -nameopt RFC2253", ProgramDataDir(), &out), 0);
  EXPECT_NE(out.find("CN=gw.pivoxel.example,O=Pivoxel GmbH,C=DE"), std::string::npos) << out;
}

TEST_F(SslPage, SheetShowsThePageWhenTlsIsAvailableOrACertificateExists) {
  struct Case {
    bool sslAvailable, serverCert, shown;
  };
  // The page is expected whenever SSL is available or a certificate exists, and is absent only
  // when neither holds.
  const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  // SslPageShown decides whether the first row's page appears; the second row has none and must
  // always be present.
  const PageRow rows[] = {{"SSL/TLS", "DIALOG_SSL", SslPageProc, SslPageShown, nullptr},
                          {"Other", "DIALOG_SSL", SslPageProc, nullptr, nullptr}};
  for (const Case& c : cases) {
    App().sslAvailable = c.sslAvailable;
    App().serverCert = c.serverCert;
    std::vector<std::string> titles;
    DriveSheet(PageTable{rows, {}}, [&](HWND sheet) {
      titles = TabTitles(sheet);
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "SSL/TLS"), c.shown ? 1 : 0);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Other"), 1);
  }
  // Restores the flag that SetUp asserts, so later tests in the suite are not blocked.
  App().sslAvailable = true;
}
}  // namespace
