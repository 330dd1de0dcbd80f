// DIALOG_MMSSETTINGS ("MMS Settings"): MMS reception of one modem
// connection, and the test of its GPRS data connection through WAPDIAL.DLL.
#include "modem/dialog_mmssettings.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/yesno.h"
#include "contracts/bindings.h"
#include "contracts/userstore.h"
#include "dialogs/DIALOG_MMSSETTINGS.h"
#include "modem/add_modem_rules.h"
#include "modem/mms_settings_rules.h"
#include "modem/modem_dialogs.h"
#include "modem/serial_port_probe.h"
#include "modem/system_reboot.h"
#include "modem/wait_dialog.h"
#include "service/connection_name.h"
#include "smsc/connection_list.h"
#include "smsc/ini_profile_store.h"
#include "smsc/type_dialog.h"
#include "win/config.h"
#include "win/dialog_state.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "win/window_text.h"
#include "win/windows_version.h"

namespace tarvex::modem {
namespace {
using smsc::ControlText;
using smsc::EnableControl;
using smsc::IsChecked;
using smsc::SetChecked;
using smsc::SetControlText;

constexpr size_t kValueBuffer = 500;     // keys are read up to 499 characters
constexpr size_t kTestFieldMax = 249;    // what the connection test reads of a field
constexpr size_t kLibraryBuffer = 512;   // out buffers handed to WAPDIAL.DLL
constexpr size_t kErrorTextBuffer = 500;

constexpr const char* kComPortWarning =
    "Warning:  Receiving MMS messages will usually not work when connecting directly to a COM port without a "
    "Windows Modem Driver.\r\n\r\nFor best results, please use Phone & Modem Options in the Windows Control Panel "
    "to define a modem driver for this modem.  Then define the modem to TarvexSMS using the named modem driver "
    "instead of a direct COM port reference.\r\n\r\nIf your modem does not have a modem driver, use the Windows "
    "Standard 33600bps Modem Driver.\r\n\r\nContinue defining MMS Settings using this modem as a direct COM port "
    "reference?";
constexpr const char* kAdminQuestion =
    "Administrator rights may be required to configure the network connection.\r\n\r\nIf you continue, Windows "
    "might ask you to confirm that you will allow this application to assume administrator rights to perform this "
    "task.\r\n\r\nDo you wish to continue?";

constexpr int kRoutingRadios[] = {IDC_MMS_TO_MMSIN, IDC_MMS_TO_VASP, IDC_MMS_TO_EMAIL, IDC_MMS_TO_USER};
constexpr int kDialUpControls[] = {IDC_MMS_CONNECTION_LABEL, IDC_MMS_CONNECTION, IDC_MMS_GATEWAY_LABEL,
                                   IDC_MMS_GATEWAY,          IDC_MMS_MODEM_NOTE, IDC_MMS_MODEM_LABEL,
                                   IDC_MMS_MODEM,            IDC_MMS_TEST,       IDC_MMS_APN_LABEL,
                                   IDC_MMS_APN,              IDC_MMS_LOGIN_LABEL, IDC_MMS_LOGIN,
                                   IDC_MMS_PASSWORD_LABEL,   IDC_MMS_PASSWORD};
// The keys of the dial-up connection, dropped when no specific connection is used.
constexpr const char* kDialUpKeys[] = {"WAPGatewayIP", "DialUpProfile", "UseModem", "APN", "APNLogin", "APNPass"};

struct MmsDialog {
  std::string name;
  std::string section;
  WapDial* wap = nullptr;
  bool initialising = true;
  // As read: kept when the list cannot show them (library absent, a
  // connection or port gone), so OK does not lose them.
  std::string storedProfile;
  std::string storedModem;
};

MmsDialog* State(HWND dlg) { return DialogState<MmsDialog>(dlg); }

std::string Read(const MmsDialog& d, const char* key, const char* def = "") {
  return IniRead(App().iniPath, d.section.c_str(), key, def, kValueBuffer);
}

HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }

// Whole line, without regard to case; -1 when not listed.
int FindLine(HWND dlg, int id, const std::string& line) {
  return (int)SendDlgItemMessageA(dlg, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)line.c_str());
}

bool SelectLine(HWND dlg, int id, const std::string& line) {
  int i = FindLine(dlg, id, line);
  if (i < 0) return false;
  SendDlgItemMessageA(dlg, id, CB_SETCURSEL, (WPARAM)i, 0);
  return true;
}

int Selection(HWND dlg, int id) { return (int)SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0); }

std::string SelectedLine(HWND dlg, int id) {
  int i = Selection(dlg, id);
  return i < 0 ? std::string() : ComboItemText(Item(dlg, id), i);
}

void CheckRoute(HWND dlg, int radio) {
  for (int id : kRoutingRadios) SetChecked(dlg, id, id == radio);
}

int Ask(HWND dlg, const std::string& text, UINT type) { return AppMessageBox(dlg, text, type); }

void ApplyApnEnabling(HWND dlg) {
  if (!IsWindowEnabled(Item(dlg, IDC_MMS_CONNECTION))) return;
  bool modem = IsModemConnection(SelectedLine(dlg, IDC_MMS_CONNECTION));
  EnableControl(dlg, IDC_MMS_APN_LABEL, modem);
  EnableControl(dlg, IDC_MMS_APN, modem);
}

void ApplyEnabling(HWND dlg, const MmsDialog& d) {
  EnableControl(dlg, IDC_MMS_VASP, IsChecked(dlg, IDC_MMS_TO_VASP));
  EnableControl(dlg, IDC_MMS_EMAIL, IsChecked(dlg, IDC_MMS_TO_EMAIL));
  EnableControl(dlg, IDC_MMS_USER, IsChecked(dlg, IDC_MMS_TO_USER));
  bool bound = d.wap && d.wap->Bound();
  EnableControl(dlg, IDC_MMS_USEDIAL, bound);
  bool dial = bound && IsChecked(dlg, IDC_MMS_USEDIAL);
  for (int id : kDialUpControls) EnableControl(dlg, id, dial);
  ApplyApnEnabling(dlg);
}

std::vector<std::string> ComboLines(HWND combo) {
  std::vector<std::string> lines;
  for (int i = 0, n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i) lines.push_back(ComboItemText(combo, i));
  return lines;
}

void FillModemsUsed(HWND dlg) {
  HWND combo = Item(dlg, IDC_MMS_MODEM);
  ListDataModems(dlg, IDC_MMS_MODEM);
  std::vector<std::string> dataModems = ComboLines(combo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // the connection list as the SMSC page reads it, gaps and all
  std::vector<std::string> listValues = smsc::LoadConnectionNames([](unsigned n) {
    return IniRead(App().iniPath, smsc::kGlobalSection, smsc::ListKey(n).c_str(), "", kValueBuffer);
  });
  ModemUsedLines lines = ModemUsedList(dataModems, listValues, SerialPortCandidates(SerialPortOpens));
  for (const std::string& line : lines.sorted) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)line.c_str());
  // a sorted combo still keeps lines inserted at the end where they are put
  for (const std::string& line : lines.appended) SendMessageA(combo, CB_INSERTSTRING, (WPARAM)-1, (LPARAM)line.c_str());
}

// Subdirectories of VASPOUT\ whose VASP.INI names the MM7 protocol.
bool FillVaspAccounts(HWND dlg) {
  std::string dir = VaspConfigDir() + "VASPOUT\\";
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    std::string account = fd.cFileName;
    std::string protocol = IniRead(dir + account + "\\VASP.INI", "VASP", "Protocol", "", 260);
    if (!IsMm7VaspAccount(account, protocol)) continue;
    SendDlgItemMessageA(dlg, IDC_MMS_VASP, CB_ADDSTRING, 0, (LPARAM)account.c_str());
    any = true;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return any;
}

void FillLocalUsers(HWND dlg) {
  HANDLE file = nullptr;
  if (!SMSOpenUserFile(&file, GENERIC_READ)) return;
  HWND combo = Item(dlg, IDC_MMS_USER);
  SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "");
  std::string record(USER_RECORD_SIZE + 1, '\0');
  for (int i = 0; SMSGetUserRecord(file, i, record.data()); ++i) {
    record[USER_RECORD_SIZE] = '\0';
    if (OffersMmsRouting(std::string_view(record.data(), USER_RECORD_SIZE)))
      SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)record.c_str());  // the record begins with the user name
  }
  SMSCloseUserFile(file);
}

void ShowRouting(HWND dlg, const std::string& value) {
  MmsRouting routing = ReadMmsRouting(value);
  int radio = IDC_MMS_TO_MMSIN;
  switch (routing.route) {
    case MmsRoute::MmsIn:
      break;
    case MmsRoute::LocalUser:
      if (FindLine(dlg, IDC_MMS_USER, routing.text) > 0) {
        SelectLine(dlg, IDC_MMS_USER, routing.text);
        radio = IDC_MMS_TO_USER;
      }
      break;
    case MmsRoute::Email:
      SetControlText(dlg, IDC_MMS_EMAIL, routing.text);
      radio = IDC_MMS_TO_EMAIL;
      break;
    case MmsRoute::Vasp:
      if (SelectLine(dlg, IDC_MMS_VASP, routing.text)) radio = IDC_MMS_TO_VASP;
      break;
  }
  CheckRoute(dlg, radio);
}

// False when the dialog closed itself.
bool Init(HWND dlg, MmsDialog& d) {
  if (d.name.empty()) {
    EndDialog(dlg, 0);
    return false;
  }
  d.section = smsc::SectionNameFor(d.name);
  if (!OperatorSettingsListAvailable()) ShowWindow(Item(dlg, IDC_MMS_LOOKUP), SW_HIDE);
  d.wap = &WapDialOnFirstUse();
  if (d.wap->Bound()) d.wap->LoadListOrComboBox(dlg, IDC_MMS_CONNECTION, CB_ADDSTRING);
  FillModemsUsed(dlg);

  std::string url = Read(d, "MMSURL");
  SetControlText(dlg, IDC_MMS_URL, url);
  if (url.empty()) {
    if (!SelectLine(dlg, IDC_MMS_CONNECTION, "Modem: " + d.name) && StartsWithNoCase(d.name, "COM") &&
        Ask(dlg, kComPortWarning, MB_YESNOCANCEL | MB_ICONWARNING) != IDYES) {
      EndDialog(dlg, 0);
      return false;
    }
    SelectLine(dlg, IDC_MMS_MODEM, d.name);
  }

  SetChecked(dlg, IDC_MMS_USEDIAL, IsYes(Read(d, "UseDial", "No")));
  SetControlText(dlg, IDC_MMS_GATEWAY, Read(d, "WAPGatewayIP"));
  SetControlText(dlg, IDC_MMS_APN, Read(d, "APN"));
  SetControlText(dlg, IDC_MMS_LOGIN, Read(d, "APNLogin"));
  SetControlText(dlg, IDC_MMS_PASSWORD, Read(d, "APNPass"));
  d.storedProfile = Read(d, "DialUpProfile");
  d.storedModem = Read(d, "UseModem");
  if (!d.storedProfile.empty()) SelectLine(dlg, IDC_MMS_CONNECTION, d.storedProfile);
  if (!d.storedModem.empty()) SelectLine(dlg, IDC_MMS_MODEM, d.storedModem);

  if (!FillVaspAccounts(dlg)) EnableControl(dlg, IDC_MMS_TO_VASP, false);
  FillLocalUsers(dlg);
  ShowRouting(dlg, Read(d, "MMSRouting"));
  ApplyEnabling(dlg, d);
  return true;
}

void OnConnectionChosen(HWND dlg, MmsDialog& d) {
  if (d.wap && d.wap->Bound()) {
    std::string connection = SelectedLine(dlg, IDC_MMS_CONNECTION);
    char user[kLibraryBuffer] = {}, password[kLibraryBuffer] = {}, modem[kLibraryBuffer] = {};
    d.wap->GetUserAndPassword(connection.c_str(), user, password);
    user[kLibraryBuffer - 1] = password[kLibraryBuffer - 1] = '\0';
    if (*user || *password) {
      SetControlText(dlg, IDC_MMS_LOGIN, user);
      SetControlText(dlg, IDC_MMS_PASSWORD, password);
    }
    d.wap->GetModemName(connection.c_str(), modem);
    modem[kLibraryBuffer - 1] = '\0';
    if (*modem) SelectLine(dlg, IDC_MMS_MODEM, modem);
  }
  ApplyApnEnabling(dlg);
}

void OnLookup(HWND dlg, const MmsDialog& d) {
  char apn[OPERATOR_SETTING_SIZE] = {}, login[OPERATOR_SETTING_SIZE] = {}, password[OPERATOR_SETTING_SIZE] = {},
       gateway[OPERATOR_SETTING_SIZE] = {}, url[OPERATOR_SETTING_SIZE] = {};
  if (!ChooseOperatorSettings(dlg, apn, login, password, gateway, url)) return;
  SetControlText(dlg, IDC_MMS_APN, apn);
  SetControlText(dlg, IDC_MMS_LOGIN, login);
  SetControlText(dlg, IDC_MMS_PASSWORD, password);
  SetControlText(dlg, IDC_MMS_GATEWAY, gateway);
  SetControlText(dlg, IDC_MMS_URL, url);
  SetChecked(dlg, IDC_MMS_USEDIAL, true);
  ApplyEnabling(dlg, d);
}

MmsRouting CheckedRouting(HWND dlg) {
  if (IsChecked(dlg, IDC_MMS_TO_VASP)) return {MmsRoute::Vasp, SelectedLine(dlg, IDC_MMS_VASP)};
  if (IsChecked(dlg, IDC_MMS_TO_EMAIL)) return {MmsRoute::Email, ControlText(dlg, IDC_MMS_EMAIL, kValueBuffer - 1)};
  if (IsChecked(dlg, IDC_MMS_TO_USER)) {
    std::string user = Selection(dlg, IDC_MMS_USER) > 0 ? SelectedLine(dlg, IDC_MMS_USER) : std::string();
    return {MmsRoute::LocalUser, user};
  }
  return {};
}

std::string SaveFailureText(const std::string& file) {
  return "Unable to save the MMS settings to " + file +
         "\r\n\r\nThe file cannot be written: it may be read-only, in use by another program, or the disk may be "
         "full.  Nothing was changed; press OK again once the file can be written.";
}

// All keys or none: a file that refuses a write gets back what was written
// before it, and the dialog stays open with the operator's input.
void OnOk(HWND dlg, const MmsDialog& d) {
  auto field = [&](int id) { return ControlText(dlg, id, kValueBuffer - 1); };
  smsc::PendingItems edits;
  auto set = [&](const char* key, const std::string& value) { edits.push_back({key, value}); };
  set("MMSURL", MmsUrlForStore(field(IDC_MMS_URL)));
  set("MMSRouting", MmsRoutingValue(CheckedRouting(dlg)));
  if (IsChecked(dlg, IDC_MMS_USEDIAL)) {
    set("UseDial", "Yes");
    set("WAPGatewayIP", WapGatewayForStore(field(IDC_MMS_GATEWAY)));
    bool profileShown = Selection(dlg, IDC_MMS_CONNECTION) >= 0;
    set("DialUpProfile", profileShown ? SelectedLine(dlg, IDC_MMS_CONNECTION) : d.storedProfile);
    std::string modem = Selection(dlg, IDC_MMS_MODEM) >= 0 ? SelectedLine(dlg, IDC_MMS_MODEM) : d.storedModem;
    set("UseModem", modem == kNoModem ? std::string() : modem);
    set("APN", field(IDC_MMS_APN));
    set("APNLogin", field(IDC_MMS_LOGIN));
    set("APNPass", field(IDC_MMS_PASSWORD));
  } else {
    set("UseDial", "No");
    for (const char* key : kDialUpKeys) set(key, "");
  }
  smsc::IniProfileStore store(App().iniPath);
  if (!smsc::WriteKeysOrUndo(store, d.section, edits)) {
    AppMessageBox(dlg, SaveFailureText(App().iniPath), MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(dlg, 1);
}

bool RequiredField(HWND dlg, bool present, int id, const char* text) {
  if (present) return true;
  AppMessageBox(dlg, text, MB_OK | MB_ICONERROR);
  smsc::FocusControl(dlg, id);
  return false;
}

// The hourglass and the wait dialog while the test blocks; message boxes of
// the test show the normal cursor, the hourglass returns after them.
class TestInProgress {
 public:
  explicit TestInProgress(HWND owner)
      : old_(SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT))), wait_(ShowWaitDialog(owner)) {}
  ~TestInProgress() { End(); }
  TestInProgress(const TestInProgress&) = delete;
  TestInProgress& operator=(const TestInProgress&) = delete;
  int Box(HWND owner, const std::string& text, UINT type) {
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    int answer = AppMessageBox(owner, text, type);
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    return answer;
  }
  void End() {
    if (ended_) return;
    ended_ = true;
    CloseWaitDialog(wait_);
    SetCursor(old_);
  }

 private:
  HCURSOR old_;
  HWND wait_;
  bool ended_ = false;
};

void OnTest(HWND dlg, const MmsDialog& d) {
  if (!d.wap || !d.wap->Bound()) return;
  WapDial& wap = *d.wap;
  std::string gatewayText = ControlText(dlg, IDC_MMS_GATEWAY, kTestFieldMax);
  std::string apn = ControlText(dlg, IDC_MMS_APN, kTestFieldMax);
  std::string login = ControlText(dlg, IDC_MMS_LOGIN, kTestFieldMax);
  std::string password = ControlText(dlg, IDC_MMS_PASSWORD, kTestFieldMax);
  std::string connection = SelectedLine(dlg, IDC_MMS_CONNECTION);
  if (!RequiredField(dlg, !connection.empty(), IDC_MMS_CONNECTION, "Field is required!")) return;
  if (!RequiredField(dlg, !gatewayText.empty(), IDC_MMS_GATEWAY, "Field is required!")) return;
  TestGateway gateway = GatewayForTest(gatewayText);
  if (!RequiredField(dlg, gateway.accepted, IDC_MMS_GATEWAY, "Invalid IP Address")) return;
  if (IsWindowsVistaOrLater() &&
      AppMessageBox(dlg, kAdminQuestion, MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND) != IDYES)
    return;

  TestInProgress progress(dlg);
  UINT_PTR handle = 0;
  std::string modem = SelectedLine(dlg, IDC_MMS_MODEM);
  if (!modem.empty() && modem != kNoModem) {
    DWORD value = 0;
    handle = wap.Allocate(modem.c_str(), 30, &value);
    if (!handle) {
      progress.End();
      AppMessageBox(dlg, "Unable to allocate modem, modem in use by TarvexSMS", MB_OK | MB_ICONINFORMATION);
      return;
    }
  }
  auto release = [&] {
    if (handle) wap.Release(handle);
    handle = 0;
  };

  std::optional<std::string> gprsModem = ModemOfConnection(connection);
  if (wap.GetCIDForAPN && !apn.empty() && gprsModem) {
    GprsContextCalls calls;
    calls.contextId = [&](int create) { return wap.GetCIDForAPN(gprsModem->c_str(), apn.c_str(), create); };
    if (wap.DriverUpdateInitStrings)
      calls.updateInitStrings = [&] { return wap.DriverUpdateInitStrings(gprsModem->c_str(), apn.c_str()); };
    calls.warn = [&](const std::string& text) { progress.Box(dlg, text, MB_OK | MB_ICONWARNING); };
    calls.askReboot = [&](const std::string& text) {
      return progress.Box(dlg, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    if (RunGprsContextSteps(calls) == GprsOutcome::Reboot) {
      progress.End();
      release();
      if (!RebootSystem())
        AppMessageBox(dlg, "Please restart your system before continuing", MB_OK | MB_ICONINFORMATION);
      return;
    }
  }

  int result = wap.RasDial(connection.c_str(), apn.c_str(), login.c_str(), password.c_str(), gateway.gateway.c_str());
  if (result == 0) wap.RasHangUp(connection.c_str());
  release();
  progress.End();

  std::optional<std::string> errorText;
  if (result >= 600 && result <= 799 && wap.RasGetErrorString) {
    char text[kErrorTextBuffer] = {};
    wap.RasGetErrorString(result, text, (int)sizeof text);
    text[kErrorTextBuffer - 1] = '\0';
    errorText = text;
  }
  TestResultMessage message = ConnectionTestResult(result, errorText);
  AppMessageBox(dlg, message.text,
                MB_OK | (message.icon == ResultIcon::Information ? MB_ICONINFORMATION : MB_ICONERROR));
}
}  // namespace

INT_PTR CALLBACK MmsSettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* d = AttachDialogState(dlg, std::make_unique<MmsDialog>());
      const char* name = reinterpret_cast<const char*>(lParam);
      d->name = name ? name : "";
      if (!Init(dlg, *d)) return TRUE;
      d->initialising = false;
      return TRUE;
    }
    case WM_NCDESTROY:
      DropDialogState<MmsDialog>(dlg);
      return FALSE;
    case WM_COMMAND: {
      MmsDialog* d = State(dlg);
      if (!d) return FALSE;
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case IDC_MMS_TO_MMSIN:
        case IDC_MMS_TO_VASP:
        case IDC_MMS_TO_EMAIL:
        case IDC_MMS_TO_USER:
        case IDC_MMS_USEDIAL:
          if (code == BN_CLICKED) ApplyEnabling(dlg, *d);
          return TRUE;
        case IDC_MMS_CONNECTION:
          if (code == CBN_SELCHANGE && !d->initialising) OnConnectionChosen(dlg, *d);
          return TRUE;
        case IDC_MMS_LOOKUP:
          if (code == BN_CLICKED) OnLookup(dlg, *d);
          return TRUE;
        case IDC_MMS_TEST:
          if (code == BN_CLICKED) OnTest(dlg, *d);
          return TRUE;
        case IDOK:
          OnOk(dlg, *d);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, 0);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

void OpenMmsSettings(HWND owner, const std::string& connectionName) {
  DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSSETTINGS", owner, MmsSettingsDialogProc,
                  (LPARAM)connectionName.c_str());
}
}  // namespace tarvex::modem
