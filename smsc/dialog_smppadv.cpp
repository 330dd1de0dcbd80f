// DIALOG_SMPPADV: the SMPP options most links leave at their defaults. Like
// the type dialogs it writes nothing: it returns the changed keys.
#include <windows.h>

#include "base/text.h"
#include "base/yesno.h"
#include "dialogs/DIALOG_SMPPADV.h"
#include "service/connection_name.h"
#include "smsc/pending.h"
#include "smsc/smpp_options.h"
#include "smsc/type_dialog.h"
#include "smsc/type_dialogs.h"
#include "win/msgbox.h"

namespace tarvex::smsc {
namespace {
struct AdvancedDialog {
  std::string* buffer;
  std::string name;
};

struct TextKey {
  const char* key;
  int id;
};
constexpr TextKey kTonNpi[] = {{"SourceTON", IDC_SMPPADV_SOURCETON}, {"SourceNPI", IDC_SMPPADV_SOURCENPI},
                               {"DestTON", IDC_SMPPADV_DESTTON},     {"DestNPI", IDC_SMPPADV_DESTNPI},
                               {"BindTON", IDC_SMPPADV_BINDTON},     {"BindNPI", IDC_SMPPADV_BINDNPI}};

AdvancedDialog* State(HWND dlg) { return reinterpret_cast<AdvancedDialog*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// What a window size reads as: leading digits after spaces, 0 when none.
unsigned long NumberOf(const std::string& text) {
  unsigned long n = 0;
  return !text.empty() && ParseSessionCount(text, &n) ? n : 0;
}

void UpdateEnabled(HWND dlg) {
  bool ems = IsChecked(dlg, IDC_SMPPADV_EMS);
  EnableControl(dlg, IDC_SMPPADV_SERVICETYPE_LABEL, ems);
  EnableControl(dlg, IDC_SMPPADV_SERVICETYPE, ems);
  bool window = IsChecked(dlg, IDC_SMPPADV_WINDOWING);
  EnableControl(dlg, IDC_SMPPADV_WINDOW_LABEL, window);
  EnableControl(dlg, IDC_SMPPADV_WINDOW, window);
  bool transceiver = IsChecked(dlg, IDC_SMPPADV_TRANSCEIVER);
  SetControlText(dlg, IDC_SMPPADV_TX_LABEL, transceiver ? "# Transceiver Sessions:" : "# Transmitter Sessions");
  EnableControl(dlg, IDC_SMPPADV_RX_LABEL, !transceiver);
  EnableControl(dlg, IDC_SMPPADV_RX, !transceiver);
}

void Init(HWND dlg, AdvancedDialog& d) {
  HWND combo = GetDlgItem(dlg, IDC_SMPPADV_CHARSET);
  for (const CharsetChoice& c : kCharsetChoices) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)c.item);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  std::string pending;
  if (StartsWithNoCase(*d.buffer, kSmppPrefix)) SplitTail(*d.buffer, &d.name, &pending);
  InitialValues v(pending, ReadConnectionSection(d.name));
  SetChecked(dlg, IDC_SMPPADV_WDP, IsYes(v.Get("WDPAdaptation")));
  SetChecked(dlg, IDC_SMPPADV_TLV, IsYes(v.Get("UseTLV")));
  SetChecked(dlg, IDC_SMPPADV_TRANSCEIVER, IsYes(v.Get("ReceiveSingleConnection")));
  SetChecked(dlg, IDC_SMPPADV_GSMPACK, IsYes(v.Get("GSMPack")));
  std::string ems = v.Get("EMSServiceType");
  SetChecked(dlg, IDC_SMPPADV_EMS, !ems.empty());
  SetControlText(dlg, IDC_SMPPADV_SERVICETYPE, ems.empty() ? "WEMT" : ems);
  SetChecked(dlg, IDC_SMPPADV_LONGSMS, !IsYes(v.Get("LongSMSAlt")));
  for (const TextKey& t : kTonNpi) SetControlText(dlg, t.id, v.Get(t.key));
  std::string keepAlive = v.Get("KeepAlive");
  SetControlText(dlg, IDC_SMPPADV_KEEPALIVE, keepAlive.empty() ? std::string(kDefaultKeepAlive) : keepAlive);
  std::string tx = v.Get("TransmitterCount"), rx = v.Get("ReceiverCount");
  SetControlText(dlg, IDC_SMPPADV_TX, tx.empty() ? "1" : tx);
  SetControlText(dlg, IDC_SMPPADV_RX, rx.empty() ? "1" : rx);
  SendMessageA(combo, CB_SETCURSEL, CharsetIndex(v.Get("SMSCCharset"), v.Get("SMSCCharsetDefault")), 0);
  std::string window = v.Get("WindowSize");
  if (NumberOf(window) != 0) {
    SetControlText(dlg, IDC_SMPPADV_WINDOW, window);
    SetChecked(dlg, IDC_SMPPADV_WINDOWING, true);
  }
  UpdateEnabled(dlg);
}

// A session count field: numeric or refused; rewritten in decimal.
bool ReadCount(HWND dlg, int id, unsigned long* count) {
  if (!ParseSessionCount(ControlText(dlg, id), count)) {
    AppMessageBox(dlg, "# Sessions must be numeric", MB_OK | MB_ICONERROR);
    FocusControl(dlg, id);
    return false;
  }
  SetControlText(dlg, id, std::to_string(*count));
  return true;
}

void OnOk(HWND dlg, AdvancedDialog& d) {
  unsigned long tx = 0, rx = 0;
  if (!ReadCount(dlg, IDC_SMPPADV_TX, &tx)) return;
  if (IsChecked(dlg, IDC_SMPPADV_TRANSCEIVER)) SetControlText(dlg, IDC_SMPPADV_RX, "1");
  if (!ReadCount(dlg, IDC_SMPPADV_RX, &rx)) return;
  if (tx == 0 && rx == 0) {
    AppMessageBox(dlg, "# Sessions cannot be zero", MB_OK | MB_ICONERROR);
    FocusControl(dlg, IDC_SMPPADV_TX);
    return;
  }
  auto yes = [&](int id) { return std::string(IsChecked(dlg, id) ? "Yes" : ""); };
  auto count = [](unsigned long n) { return n == 1 ? std::string() : std::to_string(n); };
  LRESULT cs = SendDlgItemMessageA(dlg, IDC_SMPPADV_CHARSET, CB_GETCURSEL, 0, 0);
  const CharsetChoice& charset = kCharsetChoices[(cs >= 0 && (size_t)cs < kCharsetChoices.size()) ? (size_t)cs : 0];
  const std::pair<const char*, std::string> values[] = {
      {"WDPAdaptation", yes(IDC_SMPPADV_WDP)},
      {"UseTLV", yes(IDC_SMPPADV_TLV)},
      {"EMSServiceType", IsChecked(dlg, IDC_SMPPADV_EMS) ? ControlText(dlg, IDC_SMPPADV_SERVICETYPE, kValueMax) : ""},
      {"ReceiveSingleConnection", yes(IDC_SMPPADV_TRANSCEIVER)},
      {"GSMPack", yes(IDC_SMPPADV_GSMPACK)},
      {"LongSMSAlt", IsChecked(dlg, IDC_SMPPADV_LONGSMS) ? "No" : "Yes"},
      {"SourceTON", ControlText(dlg, IDC_SMPPADV_SOURCETON, kValueMax)},
      {"SourceNPI", ControlText(dlg, IDC_SMPPADV_SOURCENPI, kValueMax)},
      {"DestTON", ControlText(dlg, IDC_SMPPADV_DESTTON, kValueMax)},
      {"DestNPI", ControlText(dlg, IDC_SMPPADV_DESTNPI, kValueMax)},
      {"BindTON", ControlText(dlg, IDC_SMPPADV_BINDTON, kValueMax)},
      {"BindNPI", ControlText(dlg, IDC_SMPPADV_BINDNPI, kValueMax)},
      {"KeepAlive", ControlText(dlg, IDC_SMPPADV_KEEPALIVE, kValueMax)},
      {"TransmitterCount", count(tx)},
      {"ReceiverCount", count(rx)},
      {"SMSCCharset", charset.charset},
      {"SMSCCharsetDefault", charset.charsetDefault},
      {"WindowSize", IsChecked(dlg, IDC_SMPPADV_WINDOWING) ? ControlText(dlg, IDC_SMPPADV_WINDOW, kValueMax) : ""},
  };
  SectionValues section = ReadConnectionSection(d.name);
  std::string result = d.name.empty() ? std::string(kSmppPrefix) + "TBD" : d.name;
  for (const auto& [key, value] : values) result += AdvancedItem(section, key, value);
  *d.buffer = result;
  EndDialog(dlg, 1);
}
}  // namespace

INT_PTR CALLBACK SmppAdvancedDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* d = new AdvancedDialog{reinterpret_cast<std::string*>(lParam), {}};
      SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)d);
      Init(dlg, *d);
      return TRUE;
    }
    case WM_NCDESTROY:
      delete State(dlg);
      SetWindowLongPtrA(dlg, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND: {
      AdvancedDialog* d = State(dlg);
      if (!d) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(dlg, *d);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
        case IDC_SMPPADV_WINDOWING:
          if (IsChecked(dlg, IDC_SMPPADV_WINDOWING) && NumberOf(ControlText(dlg, IDC_SMPPADV_WINDOW)) == 0)
            SetControlText(dlg, IDC_SMPPADV_WINDOW, "5");
          UpdateEnabled(dlg);
          return TRUE;
        case IDC_SMPPADV_EMS:
        case IDC_SMPPADV_TRANSCEIVER:
          UpdateEnabled(dlg);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}
}  // namespace tarvex::smsc
