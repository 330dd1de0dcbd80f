#include "smsc/dialog_modems.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "contracts/bindings.h"
#include "contracts/userstore.h"
#include "dialogs/DIALOG_MODEMS.h"
#include "service/service_control.h"
#include "smsc/connection_list.h"
#include "service/connection_name.h"
#include "service/error_file.h"
#include "smsc/ini_profile_store.h"
#include "smsc/pending.h"
#include "smsc/status_text.h"
#include "smsc/type_dialog.h"
#include "smsc/type_dialogs.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "win/page.h"

namespace tarvex {
namespace {
using namespace smsc;

constexpr UINT_PTR kStatusTimer = 1;
constexpr UINT kStatusTickMs = 1000;
constexpr uint64_t kStatusPeriodS = 3;
constexpr int kListTabStop = 500;
constexpr DWORD kListValueMax = 32767;
constexpr DWORD kStatusValueMax = 1023;

uint64_t g_lastRefreshS = 0;

HWND List(HWND page) { return GetDlgItem(page, IDC_MODEMS_LIST); }

std::string LibraryProfileString(const std::string& section, const std::string& key, DWORD size) {
  std::string buf(size, '\0');
  DWORD n = SMSIniGetProfileString(section.c_str(), key.c_str(), "", buf.data(), size);
  buf.resize(n < size ? n : size - 1);
  return buf;
}

std::vector<std::string> FileConnectionNames(DWORD valueMax) {
  return LoadConnectionNames(
      [&](unsigned j) { return LibraryProfileString(kGlobalSection, ListKey(j), valueMax + 1); });
}

std::string DisplayFor(const std::string& name, const std::string& pending) {
  auto route = FindPending(pending, "RouteName");
  std::string routeName =
      route ? *route : LibraryProfileString(SectionNameFor(name), "RouteName", (DWORD)kDisplayMax + 1);
  return DisplayText(routeName, name);
}

std::string ItemText(HWND page, int index) {
  LRESULT len = SendMessageA(List(page), LB_GETTEXTLEN, (WPARAM)index, 0);
  if (len == LB_ERR) return {};
  std::string s((size_t)len + 1, '\0');
  SendMessageA(List(page), LB_GETTEXT, (WPARAM)index, (LPARAM)s.data());
  s.resize((size_t)len);
  return s;
}

int Count(HWND page) { return (int)SendMessageA(List(page), LB_GETCOUNT, 0, 0); }

std::vector<ListEntry> Entries(HWND page) {
  std::vector<ListEntry> out;
  for (int i = 0, n = Count(page); i < n; ++i) out.push_back(ParseListEntry(ItemText(page, i)));
  return out;
}

void UpdateVisibility(HWND page) {
  bool any = Count(page) > 0;
  for (int id : {IDC_MODEMS_LABEL, IDC_MODEMS_LIST, IDC_MODEMS_TEST, IDC_MODEMS_REMOVE, IDC_MODEMS_PROPERTIES,
                 IDC_MODEMS_STATS})
    ShowWindow(GetDlgItem(page, id), any ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, IDC_MODEMS_NONE), any ? SW_HIDE : SW_SHOW);
}

void Changed(HWND page, int select) {
  SendMessageA(List(page), LB_SETCURSEL, (WPARAM)select, 0);
  UpdateVisibility(page);
  PageChanged(page, true);
}

// Entry text from a dialog's result: the display text in front of it.
std::string EntryFromResult(const std::string& result) {
  std::string name, pending;
  SplitTail(result, &name, &pending);
  return DisplayFor(name, pending) + "\t" + result;
}

void LoadList(HWND page) {
  for (const std::string& name : FileConnectionNames(kListValueMax)) {
    std::string text = SavedEntry(DisplayFor(name, ""), name).Text();
    SendMessageA(List(page), LB_ADDSTRING, 0, (LPARAM)text.c_str());
  }
  SendMessageA(List(page), LB_SETCURSEL, 0, 0);
  UpdateVisibility(page);
}

int Selection(HWND page) {
  LRESULT sel = SendMessageA(List(page), LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) {
    AppMessageBox(page, "No connection selected", MB_OK | MB_ICONERROR);
    return -1;
  }
  return (int)sel;
}

void ReplaceEntry(HWND page, int index, const std::string& text) {
  SendMessageA(List(page), LB_DELETESTRING, (WPARAM)index, 0);
  SendMessageA(List(page), LB_INSERTSTRING, (WPARAM)index, (LPARAM)text.c_str());
}

void OnAdd(HWND page) {
  NewConnection kind = ChooseConnectionType(page);
  if (kind == NewConnection::Cancel) return;
  std::string buffer;
  if (OpenNewConnectionDialog(page, kind, &buffer) != 1 || buffer.empty()) return;
  std::string text = EntryFromResult(buffer);
  LRESULT at = SendMessageA(List(page), LB_ADDSTRING, 0, (LPARAM)text.c_str());
  Changed(page, (int)at);
}

// Properties and the Test of a TCP/IP connection: the dialog edits fields 2 on.
void EditSelected(HWND page, int index, bool test) {
  ListEntry entry = ParseListEntry(ItemText(page, index));
  std::string buffer = test ? std::string(kTestPrefix) + entry.Tail() : entry.Tail();
  if (OpenConnectionDialog(page, KindOf(entry.name), &buffer) != 1 || buffer.empty()) return;
  std::string text = EntryFromResult(buffer);
  if (text == entry.Text() && !test) return;
  if (text != entry.Text()) ReplaceEntry(page, index, text);
  Changed(page, index);
}

void OnProperties(HWND page) {
  int sel = Selection(page);
  if (sel >= 0) EditSelected(page, sel, false);
}

void OnRemove(HWND page) {
  int sel = Selection(page);
  if (sel < 0) return;
  std::string text = ItemText(page, sel);
  if (AppMessageBox(page, "Remove connection from the selected list?", MB_YESNOCANCEL | MB_ICONQUESTION,
                    text.c_str()) != IDYES)
    return;
  SendMessageA(List(page), LB_DELETESTRING, (WPARAM)sel, 0);
  UpdateVisibility(page);
  PageChanged(page, true);
}

void TestModem(HWND page, int index) {
  ModemTestFn test = GetModemTest();
  if (!test) return;
  ListEntry entry = ParseListEntry(ItemText(page, index));
  auto pin = FindPending(entry.pending, "PIN");
  std::string sim = pin ? *pin : IniRead(App().iniPath, SectionNameFor(entry.name).c_str(), "PIN", "", 20);
  bool ok = true;
  WapDial& wap = WapDialOnFirstUse();
  if (wap.Bound()) {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::string tail = entry.Tail();
    DWORD out = 0;
    UINT_PTR got = wap.Allocate(tail.c_str(), 60, &out);
    SetCursor(old);
    if (!got) {
      AppMessageBox(page, "Modem is in use by the TarvexSMS service.\r\n\r\nPlease try again later.",
                    MB_OK | MB_ICONERROR);
      return;
    }
    ok = test(page, entry.name, sim);
    wap.Release(got);
  } else if (!IsServiceActive()) {
    ok = test(page, entry.name, sim);
  } else {
    if (AppMessageBox(page,
                      "Service must be temporarily stopped to permit the connection to be tested.\r\n\r\nContinue?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    StopService(Mode::Interactive);
    SetCursor(old);
    ok = test(page, entry.name, sim);
    old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    StartService(Mode::Interactive);
    SetCursor(old);
  }
  if (!ok && AppMessageBox(page, "Modem is not functioning properly.  It will be removed from the selected list.",
                           MB_OKCANCEL | MB_ICONSTOP) == IDOK) {
    SendMessageA(List(page), LB_DELETESTRING, (WPARAM)index, 0);
    UpdateVisibility(page);
    PageChanged(page, true);
  }
}

void OnTest(HWND page) {
  int sel = Selection(page);
  if (sel < 0) return;
  Kind kind = KindOf(ParseListEntry(ItemText(page, sel)).name);
  if (kind == Kind::Modem || kind == Kind::IpModem)
    TestModem(page, sel);
  else
    EditSelected(page, sel, true);
}

void SetIfDifferent(HWND page, int id, const std::string& text) {
  HWND c = GetDlgItem(page, id);
  int len = GetWindowTextLengthA(c);
  std::string now((size_t)len + 1, '\0');
  GetWindowTextA(c, now.data(), len + 1);
  now.resize((size_t)len);
  if (now != text) SetWindowTextA(c, text.c_str());
}

void RefreshStatus(HWND page) {
  uint64_t now = GetClock().NowMs() / 1000;
  if (g_lastRefreshS != 0 && now - g_lastRefreshS < kStatusPeriodS) return;
  SetIfDifferent(page, IDC_MODEMS_QUEUE, QueueLine(App().cachedQueueSize.load()));
  std::string status, errors;
  if (IsServiceInstalled() && IsServiceActive()) {
    for (const std::string& name : FileConnectionNames(kStatusValueMax)) {
      std::string error = ReadConnectionError(name);
      if (!error.empty()) errors += ErrorListLine(RouteNameForStatus(name), name, error);
    }
    errors = errors.substr(0, kErrorListMax);
    status = errors.empty() ? "SMSC Status:  All Connections OK" : "SMSC Status:  ERROR";
  } else {
    status = "SMSC Status:  Service is NOT active";
  }
  SetIfDifferent(page, IDC_MODEMS_STATUS, status);
  SetIfDifferent(page, IDC_MODEMS_ERRORS, errors);
  g_lastRefreshS = now;
}

INT_PTR Result(HWND page, LONG_PTR value) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR OnNotify(HWND page, const NMHDR* hdr, WPARAM wParam, LPARAM lParam) {
  switch (hdr->code) {
    case PSN_SETACTIVE:
      g_lastRefreshS = 0;
      return Result(page, 0);
    case PSN_KILLACTIVE: {
      bool stay = Count(page) == 0 &&
                  AppMessageBox(page,
                                "No SMSC connections or modems are defined.  SMS Gateway will be inactive.\r\n\r\n"
                                "Continue?",
                                MB_YESNOCANCEL | MB_ICONWARNING) != IDYES;
      return Result(page, stay ? TRUE : FALSE);
    }
    case PSN_APPLY: {
      IniProfileStore store(App().iniPath);
      std::vector<ListEntry> saved = ApplyConnections(store, Entries(page));
      int sel = (int)SendMessageA(List(page), LB_GETCURSEL, 0, 0);
      for (int i = 0; i < (int)saved.size(); ++i) ReplaceEntry(page, i, saved[i].Text());
      if (sel != LB_ERR) SendMessageA(List(page), LB_SETCURSEL, (WPARAM)sel, 0);
      return FinishApply(page, true);
    }
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, WM_NOTIFY, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace

INT_PTR CALLBACK SmscPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetSmscPageWindow(page);
      SetTimer(page, kStatusTimer, kStatusTickMs, nullptr);
      INT tab = kListTabStop;
      SendMessageA(List(page), LB_SETTABSTOPS, 1, (LPARAM)&tab);
      g_lastRefreshS = 0;
      LoadList(page);
      return TRUE;
    }
    case WM_TIMER:
      if (wParam != kStatusTimer) return FALSE;
      RefreshStatus(page);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kStatusTimer);
      SetSmscPageWindow(nullptr);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_MODEMS_LIST:
          if (HIWORD(wParam) == LBN_DBLCLK) OnProperties(page);
          return TRUE;
        case IDC_MODEMS_ADD:
          OnAdd(page);
          return TRUE;
        case IDC_MODEMS_PROPERTIES:
          OnProperties(page);
          return TRUE;
        case IDC_MODEMS_REMOVE:
          OnRemove(page);
          return TRUE;
        case IDC_MODEMS_TEST:
          OnTest(page);
          return TRUE;
        case IDC_MODEMS_STATS:
          // The page itself only reads the selection for this button.
          Selection(page);
          return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      return OnNotify(page, reinterpret_cast<const NMHDR*>(lParam), wParam, lParam);
  }
  INT_PTR result = FALSE;
  return HandleCommonPageMessage(page, msg, wParam, lParam, &result) ? result : FALSE;
}
}  // namespace tarvex
