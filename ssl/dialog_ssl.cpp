#include "ssl/dialog_ssl.h"

#include <windows.h>
#include <prsht.h>

#include <string>

#include "contracts/bindings.h"
#include "dialogs/DIALOG_SSL.h"
#include "ssl/dialog_sslcert.h"
#include "win/config.h"
#include "win/msgbox.h"
#include "win/page.h"

namespace tarvex {
namespace {
constexpr char kAvailable[] = "1. SSL/TLS (HTTPS) support is available for connecting to other servers.";
constexpr char kEnabled[] =
    "2. SSL/TLS (HTTPS) support has been enabled for this server to accept connections.  Please review the SSL/TLS "
    "related port assignments on the \"Web\" and \"MMSC\" pages of this configuration dialog.";
constexpr char kNotEnabled[] =
    "2. SSL/TLS (HTTPS) support has not been enabled for this server to accept connections.  To enable this support, "
    "you must first generate a server certificate.";
constexpr char kUnsigned[] =
    "3. The current server certificate has not been signed by a certificate authority.  This will not affect SMPP "
    "over SSL connections, however web browsers will display a warning when connecting in HTTPS mode.  To remove "
    "this warning, you must purchase a server certificate from a third party Certificate Authority (CA).  A CA "
    "verifies that the identity claimed on your certificate is valid, which in theory helps prevent another party "
    "from masquerading with your server's identity.  For more information, visit "
    "https://en.wikipedia.org/wiki/Certificate_authority";
constexpr char kRequestHelp[] =
    "To obtain a signed certificate from a Certificate Authority (CA), you must submit a certificate sign request "
    "(CSR) to the CA.  The CSR is located in the file named SSL.CSR in the TarvexSMS directory.\r\n\r\nWhen you "
    "have received your signed certificate back from the CA, save it to a file named SSL.CA in the TarvexSMS "
    "directory.";
constexpr char kReplaceQuestion[] =
    "A Certificate Sign Request (CSR) has already been generated.  If you continue, a new CSR will be generated, "
    "and any certificates related to your previous CSR will be invalidated.\r\n\r\nAre you sure you wish to "
    "continue?";

bool ServerCertExists() {
  TlsLink& tls = Libs().tls;
  return tls.Bound() && tls.ServerCertExists() != 0;
}

bool SignedCertExists() {
  TlsLink& tls = Libs().tls;
  return tls.Bound() && tls.SignedCertExists() != 0;
}

void Refresh(HWND page) {
  SetDlgItemTextA(page, IDC_SSL_STATUS1, kAvailable);
  HWND request = GetDlgItem(page, IDC_SSL_REQUEST);
  if (ServerCertExists()) {
    App().serverCert = true;
    ShowWindow(request, SW_SHOW);
    SetDlgItemTextA(page, IDC_SSL_STATUS2, kEnabled);
    SetDlgItemTextA(page, IDC_SSL_STATUS3, SignedCertExists() ? "" : kUnsigned);
  } else {
    ShowWindow(request, SW_HIDE);
    SetDlgItemTextA(page, IDC_SSL_STATUS2, kNotEnabled);
    SetDlgItemTextA(page, IDC_SSL_STATUS3, "");
  }
}

void Generate(HWND page) {
  if (ServerCertExists() &&
      AppMessageBox(page, kReplaceQuestion, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
    return;
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SSLCERT", page, SslCertDialogProc, 0);
}
}  // namespace

INT_PTR CALLBACK SslPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Refresh(page);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDC_SSL_REQUEST) {
        AppMessageBox(page, kRequestHelp, MB_OK | MB_ICONINFORMATION);
        Refresh(page);
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_SSL_GENERATE) {
        Generate(page);
        Refresh(page);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      switch (reinterpret_cast<NMHDR*>(lParam)->code) {
        case PSN_SETACTIVE:
          Refresh(page);
          SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
          return TRUE;
        case PSN_APPLY:  // nothing of its own to write
          return FinishApply(page, true);
      }
      break;
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
