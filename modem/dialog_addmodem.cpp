// DIALOG_ADDMODEM: a new GSM modem, added to the SMSC list only after it
// passed the modem test.
#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/DIALOG_ADDMODEM.h"
#include "modem/add_modem_rules.h"
#include "modem/device_name.h"
#include "modem/modem_dialogs.h"
#include "modem/modem_test.h"
#include "modem/serial_port_probe.h"
#include "smsc/type_dialog.h"
#include "win/dialog_state.h"
#include "win/window_text.h"

namespace tarvex::modem {
namespace {
std::string* Buffer(HWND dlg) { return DialogState<std::string>(dlg); }

std::string ComboLine(HWND combo, LRESULT index) { return ComboItemText(combo, (int)index); }

void Init(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_ADDMODEM_DEVICES);
  ListDataModems(dlg, IDC_ADDMODEM_DEVICES);
  for (const std::string& port : SerialPortCandidates(SerialPortOpens))
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)port.c_str());
  std::vector<std::string> listed = smsc::ListedConnectionNames();
  for (LRESULT i = SendMessageA(combo, CB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
    std::vector<std::string> line = {ComboLine(combo, i)};
    RemoveListed(line, listed);
    if (line.empty()) SendMessageA(combo, CB_DELETESTRING, (WPARAM)i, 0);
  }
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void OnTest(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_ADDMODEM_DEVICES);
  LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return;
  std::string device = ComboLine(combo, sel);
  if (device.empty()) return;
  std::string pin = smsc::ControlText(dlg, IDC_ADDMODEM_PIN, kPinMax);
  if (!TestModem(dlg, device, pin)) return;
  *Buffer(dlg) = AddModemResult(device, pin);
  EndDialog(dlg, 1);
}
}  // namespace

INT_PTR CALLBACK AddModemDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* buffer = reinterpret_cast<std::string*>(lParam);
      buffer->clear();
      LendDialogState(dlg, buffer);
      Init(dlg);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ADDMODEM_TEST:
          OnTest(dlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
}  // namespace tarvex::modem
