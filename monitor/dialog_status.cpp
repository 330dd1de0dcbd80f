#include "monitor/dialog_status.h"

#include <windows.h>
#include <commdlg.h>
#include <prsht.h>
#include <shellapi.h>

#include <string>
#include <unordered_set>

#include "win/config.h"
#include "base/text.h"
#include "contracts/userstore.h"
#include "win/page.h"
#include "dialogs/DIALOG_STATUS.h"
#include "monitor/counter_disk.h"
#include "monitor/counter_file.h"
#include "monitor/status_texts.h"
#include "service/connection_name.h"
#include "service/error_file.h"
#include "service/service_control.h"
#include "service/service_rows.h"

namespace tarvex {
namespace {
using namespace tarvex::monitor;

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;
constexpr DWORD kConnectionValueMax = 1024;

constexpr ServiceRowIds kRows = {IDC_STATUS_GW_RUN,     IDC_STATUS_GW_START,   IDC_STATUS_GW_STOP,
                                 IDC_STATUS_MMSC_LABEL, IDC_STATUS_MMSC_RUN,   IDC_STATUS_MMSC_START,
                                 IDC_STATUS_MMSC_STOP,  false};

StatusPageDialogs g_dialogs;
StatusDisplayFlags g_flags;
// A click on a row control is being handled (message boxes pump the timer).
bool g_inRowCommand = false;

std::string ControlText(HWND c) {
  int len = GetWindowTextLengthA(c);
  std::string now((size_t)len + 1, '\0');
  len = GetWindowTextA(c, now.data(), len + 1);
  now.resize((size_t)(len > 0 ? len : 0));
  return now;
}

// Timer-refreshed texts are rewritten only when they change: no flicker.
bool SetIfChanged(HWND page, int id, const std::string& text) {
  HWND c = GetDlgItem(page, id);
  if (ControlText(c) == text) return false;
  SetWindowTextA(c, text.c_str());
  return true;
}

void Redraw(HWND page, int id) { InvalidateRect(GetDlgItem(page, id), nullptr, TRUE); }

void SetEnabled(HWND page, int id, bool on) {
  HWND w = GetDlgItem(page, id);
  if ((IsWindowEnabled(w) != FALSE) != on) EnableWindow(w, on ? TRUE : FALSE);
}

std::string ProfileValue(const char* section, const std::string& key, DWORD max) {
  std::string buf((size_t)max + 1, '\0');
  DWORD got = SMSIniGetProfileString(section, key.c_str(), "", buf.data(), max + 1);
  buf.resize(got < max ? got : max);
  return buf;
}

// The error files present, by upper-case name: one listing of the directory
// per refresh instead of an open for each of hundreds of connections.
std::unordered_set<std::string> PresentErrorFiles() {
  std::unordered_set<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((PrivateDataDir() + "*.ERR").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(ToUpper(fd.cFileName));
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

std::string ConnectionLines() {
  std::string lines;
  std::unordered_set<std::string> present = PresentErrorFiles();
  if (present.empty()) return lines;
  auto read = [](unsigned n) { return ProfileValue("PELDOR", smsc::ListKey(n), kConnectionValueMax); };
  for (const std::string& name : smsc::LoadConnectionNames(read)) {
    if (!present.count(ToUpper(smsc::ErrorFileName(name)))) continue;
    std::string error = smsc::ReadConnectionError(name);
    if (!error.empty()) lines += ConnectionErrorLine(smsc::RouteNameForStatus(name), name, error);
    if (lines.size() > kDetailMax) return lines;  // the detail shows no more
  }
  std::string vaspOut = VaspConfigDir() + "VASPOUT\\";
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((vaspOut + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return lines;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsMmscRouteDirectory(fd.cFileName)) continue;
    if (!present.count(ToUpper(smsc::MmscRouteErrorFileName(fd.cFileName)))) continue;
    std::string error = smsc::ReadMmscRouteError(fd.cFileName);
    if (!error.empty()) lines += MmscRouteErrorLine(fd.cFileName, error);
  } while (lines.size() <= kDetailMax && FindNextFileA(h, &fd));
  FindClose(h);
  return lines;
}

long CountFlagFiles() {
  long n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((PrivateDataDir() + "SMPPData\\ActiveUsers\\*.FLG").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

void RefreshConnections(HWND page, bool active) {
  ConnectionSummary s = SummarizeConnections(active, active ? ConnectionLines() : std::string());
  g_flags.connectionError = s.error;
  if (SetIfChanged(page, IDC_STATUS_CONN_SUMMARY, s.summary)) Redraw(page, IDC_STATUS_CONN_LABEL);
  SetIfChanged(page, IDC_STATUS_CONN_DETAIL, s.detail);
}

void RefreshStates(HWND page, const ServiceStates& states, const StatusBlock& gateway) {
  std::string gw = GatewayStateText(states.installed, states.active, gateway.Byte(kGatewayWebPortInUse),
                                    gateway.Byte(kGatewaySmppPortInUse));
  g_flags.gatewayError = StateIsError(gw);
  SetIfChanged(page, IDC_STATUS_GW_STATE, gw);

  std::string mmsc;
  if (states.mmscBound) {
    StatusBlock block;
    if (states.mmscActive) block = StatusBlock::OpenMmsc();
    mmsc = MmscStateText(states.mmscInstalled, states.mmscActive, block.Byte(kMmscHttpPortInUse),
                         block.Byte(kMmscSmtpPortInUse));
  }
  g_flags.mmscError = states.mmscBound && StateIsError(mmsc);
  SetIfChanged(page, IDC_STATUS_MMSC_STATE, mmsc);
}

void RefreshQueue(HWND page) {
  long queued = App().cachedQueueSize.load();
  bool alert = QueueAlert(ParseQueueAlertSize(ProfileValue("PELDOR", "AlertEMailQueueSize", 32)), queued);
  bool flagChanged = alert != g_flags.queueAlert;
  g_flags.queueAlert = alert;
  bool textChanged = SetIfChanged(page, IDC_STATUS_QUEUE_VALUE, QueueText(queued));
  // The colour follows the flag even when the number stays the same.
  if (textChanged || flagChanged) Redraw(page, IDC_STATUS_QUEUE_LABEL);
  if (flagChanged && !textChanged) Redraw(page, IDC_STATUS_QUEUE_VALUE);
}

void RefreshCounters(HWND page) {
  DiskCounterFiles files;
  CounterDate today = LocalCounterDate();
  std::string dir = StatsDir();
  for (size_t row = 0; row < kCounterRowCount; ++row) {
    CounterSums s = ReadCounterRow(files, dir, kCounterRows[row], today);
    int first = IDC_STATUS_COUNTER_FIRST + 3 * (int)row;
    SetIfChanged(page, first, CounterText(s.today));
    SetIfChanged(page, first + 1, CounterText(s.last7));
    SetIfChanged(page, first + 2, CounterText(s.last30));
  }
}

void RefreshSmppClients(HWND page, bool on) {
  for (int id : {IDC_STATUS_SMPP_LABEL, IDC_STATUS_SMPP_VALUE}) SetEnabled(page, id, on);
  SetEnabled(page, IDC_STATUS_SMPP_VIEW, on && g_dialogs.smppClients);
  SetIfChanged(page, IDC_STATUS_SMPP_VALUE, on ? std::to_string(CountFlagFiles()) : std::string());
}

void Refresh(HWND page) {
  ServiceStates states = ReadServiceStates();
  StatusBlock gateway;  // closed again at the end of this refresh
  if (states.active) gateway = StatusBlock::OpenGateway();
  RefreshConnections(page, states.active);
  RefreshStates(page, states, gateway);
  RefreshQueue(page);
  RefreshCounters(page);
  RefreshSmppClients(page, states.active && gateway.Byte(kGatewaySmppServerRunning) != 0);
  ShowServiceRows(page, kRows, states, g_inRowCommand);
}

bool IsRed(int id) {
  switch (id) {
    case IDC_STATUS_QUEUE_LABEL:
    case IDC_STATUS_QUEUE_VALUE:
      return g_flags.queueAlert;
    case IDC_STATUS_CONN_LABEL:
    case IDC_STATUS_CONN_SUMMARY:
    case IDC_STATUS_CONN_DETAIL:
      return g_flags.connectionError;
    case IDC_STATUS_GW_STATE:
      return g_flags.gatewayError;
    case IDC_STATUS_MMSC_STATE:
      return g_flags.mmscError;
  }
  return false;
}

void ViewLogFiles(HWND page) {
  std::string filter = OpenFileFilterText();
  std::string dir = LogDir();
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = page;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = dir.c_str();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameA(&ofn)) return;
  ShellExecuteA(page, "open", file, nullptr, nullptr, SW_SHOWNORMAL);
}

bool OnCommand(HWND page, int id) {
  struct {
    int id;
    OpenDialogFn open;
  } const openers[] = {{IDC_STATUS_QUEUE_VIEW, g_dialogs.queueViewer},
                       {IDC_STATUS_SMPP_VIEW, g_dialogs.smppClients},
                       {IDC_STATUS_EVENTLOG, g_dialogs.eventLog},
                       {IDC_STATUS_ALERTS, g_dialogs.alerts}};
  for (const auto& o : openers) {
    if (id != o.id) continue;
    if (o.open) o.open(page);
    return true;
  }
  if (id == IDC_STATUS_VIEWLOGS) {
    ViewLogFiles(page);
    return true;
  }
  g_inRowCommand = true;
  bool handled = OnServiceRowCommand(page, kRows, id);
  g_inRowCommand = false;
  return handled;
}
}  // namespace

const StatusDisplayFlags& StatusFlags() { return g_flags; }
void SetStatusPageDialogs(const StatusPageDialogs& dialogs) { g_dialogs = dialogs; }

INT_PTR CALLBACK StatusPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetEnabled(page, IDC_STATUS_QUEUE_VIEW, g_dialogs.queueViewer != nullptr);
      SetEnabled(page, IDC_STATUS_EVENTLOG, g_dialogs.eventLog != nullptr);
      SetEnabled(page, IDC_STATUS_ALERTS, g_dialogs.alerts != nullptr);
      Refresh(page);
      SetTimer(page, kRefreshTimer, kRefreshMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam != kRefreshTimer) return FALSE;
      Refresh(page);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kRefreshTimer);
      return FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      if (!IsRed(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, RGB(255, 0, 0));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && OnCommand(page, LOWORD(wParam))) return TRUE;
      return FALSE;
  }
  // No settings of its own: the common apply just clears the flag.
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
