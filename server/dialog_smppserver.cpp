#include "server/dialog_smppserver.h"

#include <windows.h>

#include <string>

#include "base/yesno.h"
#include "dialogs/DIALOG_SMPPSERVER.h"
#include "server/smpp_server_charset.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/window_text.h"

namespace tarvex {
namespace {
// Text fields are kept as typed; this is the most a field hands over.
constexpr int kFieldMax = 259;

void Load(HWND dialog) {
  const std::string& ini = App().iniPath;
  HWND combo = GetDlgItem(dialog, IDC_SMPPSERVER_CHARSET);
  for (const ServerCharset& c : kServerCharsets) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)c.item);
  CheckDlgButton(dialog, IDC_SMPPSERVER_TLV, IsYes(IniRead(ini, "SMPP", "UseTLV")) ? BST_CHECKED : BST_UNCHECKED);
  std::string enquire = IniRead(ini, "PELDOR", "SMPPServerEnquireLink");
  SetDlgItemTextA(dialog, IDC_SMPPSERVER_ENQUIRE, enquire.empty() ? "120" : enquire.c_str());
  size_t charset = ServerCharsetIndex(IniRead(ini, "SMPP", "SMSCCharset"), IniRead(ini, "SMPP", "SMSCCharsetDefault"));
  SendMessageA(combo, CB_SETCURSEL, charset, 0);
  UINT maxConnections = GetPrivateProfileIntA("PELDOR", "SMPPServerMaxConnectionsPerUser", 0, ini.c_str());
  SetDlgItemInt(dialog, IDC_SMPPSERVER_MAXCONN, maxConnections ? maxConnections : 4, FALSE);
  SendDlgItemMessageA(dialog, IDC_SMPPSERVER_ENQUIRE, EM_LIMITTEXT, kFieldMax, 0);
  SendDlgItemMessageA(dialog, IDC_SMPPSERVER_MAXCONN, EM_LIMITTEXT, kFieldMax, 0);
}

void WriteTextOrDelete(const char* key, const std::string& text) {
  if (text.empty()) IniDeleteKey(App().iniPath, "PELDOR", key);
  else IniWrite(App().iniPath, "PELDOR", key, text);
}

void Save(HWND dialog) {
  const std::string& ini = App().iniPath;
  IniWriteYesOrDelete(ini, "SMPP", "UseTLV", IsDlgButtonChecked(dialog, IDC_SMPPSERVER_TLV) == BST_CHECKED);
  WriteTextOrDelete("SMPPServerEnquireLink", DialogItemText(dialog, IDC_SMPPSERVER_ENQUIRE, kFieldMax));
  LRESULT sel = SendDlgItemMessageA(dialog, IDC_SMPPSERVER_CHARSET, CB_GETCURSEL, 0, 0);
  const ServerCharset& c = kServerCharsets[(sel >= 0 && size_t(sel) < kServerCharsets.size()) ? size_t(sel) : 0];
  for (auto [key, value] : {std::pair{"SMSCCharset", c.charset}, std::pair{"SMSCCharsetDefault", c.charsetDefault}}) {
    if (*value) IniWrite(ini, "SMPP", key, value);
    else IniDeleteKey(ini, "SMPP", key);
  }
  WriteTextOrDelete("SMPPServerMaxConnectionsPerUser", DialogItemText(dialog, IDC_SMPPSERVER_MAXCONN, kFieldMax));
}
}  // namespace

INT_PTR CALLBACK SmppServerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      Load(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          Save(dialog);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void OpenSmppServerOptions(HWND owner) {
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_SMPPSERVER", owner, SmppServerDialogProc, 0);
}
}  // namespace tarvex
