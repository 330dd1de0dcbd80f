#include "monitor/dialog_alert.h"

#include <string>

#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "dialogs/DIALOG_ALERT.h"
#include "monitor/alert_settings.h"
#include "monitor/alert_test.h"

namespace tarvex {
namespace {
constexpr const char* kSection = "PELDOR";
// The test reads at most this many characters of each field.
constexpr size_t kTestFieldMax = 149;
constexpr const char* kWarningRule = "Warning alerts must be enabled to support queue size alerts";

std::string Text(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  int n = GetWindowTextLengthA(c);
  std::string s(size_t(n) + 1, '\0');
  s.resize(size_t(GetWindowTextA(c, s.data(), n + 1)));
  return s;
}

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

void Focus(HWND dlg, int id) { SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, id), TRUE); }

// Recipients or sender: there, with an '@'; otherwise the field gets the focus.
bool RequireAddress(HWND dlg, int id, const std::string& value) {
  if (!value.empty() && value.find('@') != std::string::npos) return true;
  AppMessageBox(dlg, "Field is required", MB_OK | MB_ICONERROR);
  Focus(dlg, id);
  return false;
}

void ApplyEnabling(HWND dlg) {
  bool on = Checked(dlg, IDC_ALERT_ENABLE);
  for (int id = IDC_ALERT_RECIP_LABEL; id <= IDC_ALERT_QUEUE; ++id) EnableWindow(GetDlgItem(dlg, id), on);
  for (int id = IDC_ALERT_SERVER_LABEL; id <= IDC_ALERT_TEST; ++id) EnableWindow(GetDlgItem(dlg, id), on);
  bool queue = on && Checked(dlg, IDC_ALERT_QUEUE);
  EnableWindow(GetDlgItem(dlg, IDC_ALERT_THRESHOLD_LABEL), queue);
  EnableWindow(GetDlgItem(dlg, IDC_ALERT_THRESHOLD), queue);
}

void Load(HWND dlg) {
  const std::string& ini = App().iniPath;
  AlertSettings s = ReadAlertSettings(
      [&](const char* key) { return IniRead(ini, kSection, key, "", kAlertValueBuffer); });
  Check(dlg, IDC_ALERT_ENABLE, s.enabled);
  if (s.enabled) SetDlgItemTextA(dlg, IDC_ALERT_RECIP, s.recipients.c_str());
  SetDlgItemTextA(dlg, IDC_ALERT_SENDER, s.sender.c_str());
  Check(dlg, IDC_ALERT_INFO, s.info);
  Check(dlg, IDC_ALERT_WARNING, s.warning);
  Check(dlg, IDC_ALERT_ERROR, s.error);
  Check(dlg, IDC_ALERT_QUEUE, s.queueAlert);
  if (s.queueAlert) SetDlgItemTextA(dlg, IDC_ALERT_THRESHOLD, StrFormat("%lu", s.queueThreshold).c_str());
  SetDlgItemTextA(dlg, IDC_ALERT_SERVER, s.server.c_str());
  SetDlgItemTextA(dlg, IDC_ALERT_PORT, StrFormat("%u", s.port).c_str());
  Check(dlg, IDC_ALERT_SSL, s.ssl);
  SetDlgItemTextA(dlg, IDC_ALERT_USER, s.user.c_str());
  SetDlgItemTextA(dlg, IDC_ALERT_PASSWORD, s.password.c_str());
  ApplyEnabling(dlg);
}

bool Save(HWND dlg) {
  AlertSettings s;
  s.enabled = Checked(dlg, IDC_ALERT_ENABLE);
  const size_t max = kAlertValueBuffer - 1;
  s.recipients = Truncate(Text(dlg, IDC_ALERT_RECIP), max);
  s.sender = Truncate(Text(dlg, IDC_ALERT_SENDER), max);
  if (s.enabled && (!RequireAddress(dlg, IDC_ALERT_RECIP, s.recipients) ||
                    !RequireAddress(dlg, IDC_ALERT_SENDER, s.sender)))
    return false;
  s.server = Truncate(Text(dlg, IDC_ALERT_SERVER), max);
  s.port = SmtpPortFromText(Text(dlg, IDC_ALERT_PORT));
  s.ssl = Checked(dlg, IDC_ALERT_SSL);
  s.user = Truncate(Text(dlg, IDC_ALERT_USER), max);
  s.password = Truncate(Text(dlg, IDC_ALERT_PASSWORD), max);
  s.info = Checked(dlg, IDC_ALERT_INFO);
  s.warning = Checked(dlg, IDC_ALERT_WARNING);
  s.error = Checked(dlg, IDC_ALERT_ERROR);
  s.queueAlert = Checked(dlg, IDC_ALERT_QUEUE);
  s.queueThreshold = ThresholdFromText(Text(dlg, IDC_ALERT_THRESHOLD));
  const std::string& ini = App().iniPath;
  for (const AlertKeyWrite& w : AlertSettingsWrites(s)) {
    if (w.value)
      IniWrite(ini, kSection, w.key, *w.value);
    else
      IniDeleteKey(ini, kSection, w.key);
  }
  return true;
}

void SendTest(HWND dlg) {
  AlertTestInput in;
  in.recipients = Truncate(Text(dlg, IDC_ALERT_RECIP), kTestFieldMax);
  in.sender = Truncate(Text(dlg, IDC_ALERT_SENDER), kTestFieldMax);
  if (!RequireAddress(dlg, IDC_ALERT_RECIP, in.recipients) || !RequireAddress(dlg, IDC_ALERT_SENDER, in.sender))
    return;
  in.server = Truncate(Text(dlg, IDC_ALERT_SERVER), kTestFieldMax);
  in.port = SmtpPortFromText(Text(dlg, IDC_ALERT_PORT));
  in.ssl = Checked(dlg, IDC_ALERT_SSL);
  in.user = Truncate(Text(dlg, IDC_ALERT_USER), kTestFieldMax);
  in.password = Truncate(Text(dlg, IDC_ALERT_PASSWORD), kTestFieldMax);
  RunAlertTest(dlg, in);
}

void OnClick(HWND dlg, int id) {
  switch (id) {
    case IDC_ALERT_ENABLE:
    case IDC_ALERT_QUEUE:
      ApplyEnabling(dlg);
      // queue size alerts are sent as warnings
      if (Checked(dlg, IDC_ALERT_ENABLE) && Checked(dlg, IDC_ALERT_QUEUE)) Check(dlg, IDC_ALERT_WARNING, true);
      break;
    case IDC_ALERT_WARNING:
      if (!Checked(dlg, IDC_ALERT_WARNING) && Checked(dlg, IDC_ALERT_QUEUE)) {
        AppMessageBox(dlg, kWarningRule, MB_OK | MB_ICONWARNING);
        Check(dlg, IDC_ALERT_WARNING, true);
      }
      break;
    case IDC_ALERT_TEST:
      SendTest(dlg);
      break;
  }
}
}  // namespace

INT_PTR CALLBACK AlertDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Load(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (Save(dlg)) EndDialog(dlg, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
      }
      if (HIWORD(wParam) == BN_CLICKED) {
        OnClick(dlg, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void OpenAlertDialog(HWND owner) {
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_ALERT", owner, AlertDialogProc, 0);
}
}  // namespace tarvex
