#include "ssl/dialog_sslcert.h"

#include <windows.h>

#include "base/scramble.h"
#include "contracts/bindings.h"
#include "dialogs/DIALOG_SSLCERT.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"

namespace tarvex {
namespace {
constexpr char kSection[] = "SSL";
constexpr size_t kValueLimit = 249;  // characters of each SSL.INI value

struct Field {
  int id;
  const char* key;
};
// Initialisation order; the password is handled on its own.
const Field kFields[] = {
    {IDC_SSLCERT_HOST, "Host"},       {IDC_SSLCERT_COUNTRY, "Country"},       {IDC_SSLCERT_STATE, "State"},
    {IDC_SSLCERT_CITY, "City"},       {IDC_SSLCERT_COMPANY, "Company"},       {IDC_SSLCERT_DEPARTMENT, "Department"},
    {IDC_SSLCERT_EMAIL, "EMail"},
};
// Checked in this order when the operator generates.
const int kRequired[] = {IDC_SSLCERT_HOST, IDC_SSLCERT_EMAIL, IDC_SSLCERT_COMPANY, IDC_SSLCERT_COUNTRY,
                         IDC_SSLCERT_PASSWORD};

std::string Text(HWND dialog, int id) {
  HWND edit = GetDlgItem(dialog, id);
  std::string s((size_t)GetWindowTextLengthA(edit) + 1, '\0');
  s.resize((size_t)GetWindowTextA(edit, s.data(), (int)s.size()));
  if (s.size() > kValueLimit) s.resize(kValueLimit);
  return s;
}

std::string Read(const char* key) { return IniRead(SslIniPath(), kSection, key, "", kValueLimit + 1); }

void Load(HWND dialog) {
  for (int id = IDC_SSLCERT_HOST; id <= IDC_SSLCERT_PASSWORD2; id += 2)
    SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kValueLimit, 0);
  for (const Field& f : kFields) SetDlgItemTextA(dialog, f.id, Read(f.key).c_str());
  std::string stored = Read("Password");
  if (!stored.empty()) {
    std::string plain = Unscramble(Read("Host"), stored);
    SetDlgItemTextA(dialog, IDC_SSLCERT_PASSWORD, plain.c_str());
    SetDlgItemTextA(dialog, IDC_SSLCERT_PASSWORD2, plain.c_str());
  }
}

bool Validate(HWND dialog) {
  for (int id : kRequired) {
    if (Text(dialog, id).empty()) {
      AppMessageBox(dialog, "Field is required", MB_OK | MB_ICONERROR);
      SetFocus(GetDlgItem(dialog, id));
      return false;
    }
  }
  if (Text(dialog, IDC_SSLCERT_PASSWORD) != Text(dialog, IDC_SSLCERT_PASSWORD2)) {
    AppMessageBox(dialog, "Passwords must match", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    SetFocus(GetDlgItem(dialog, IDC_SSLCERT_PASSWORD));
    return false;
  }
  return true;
}

void Generate(HWND dialog) {
  const std::string ini = SslIniPath();
  for (const Field& f : kFields) IniWrite(ini, kSection, f.key, Text(dialog, f.id));
  const std::string host = Text(dialog, IDC_SSLCERT_HOST);
  const std::string password = Text(dialog, IDC_SSLCERT_PASSWORD);
  IniWrite(ini, kSection, "Password", Scramble(host, password));
  TlsLink& tls = Libs().tls;
  if (!tls.Bound()) return;
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // a failure shows in the page's refreshed texts
  tls.GenerateCertificate(Text(dialog, IDC_SSLCERT_COUNTRY).c_str(), Text(dialog, IDC_SSLCERT_STATE).c_str(),
                          Text(dialog, IDC_SSLCERT_CITY).c_str(), Text(dialog, IDC_SSLCERT_COMPANY).c_str(),
                          Text(dialog, IDC_SSLCERT_DEPARTMENT).c_str(), host.c_str(),
                          Text(dialog, IDC_SSLCERT_EMAIL).c_str(), password.c_str());
  SetCursor(old);
}
}  // namespace

std::string SslIniPath() { return ProgramDataDir() + "SSL.INI"; }

INT_PTR CALLBACK SslCertDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Load(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (Validate(dialog)) {
          Generate(dialog);
          EndDialog(dialog, 1);
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
}  // namespace tarvex
