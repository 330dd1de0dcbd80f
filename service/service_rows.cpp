#include "service/service_rows.h"

#include <windows.h>

#include "contracts/bindings.h"
#include "service/service_control.h"
#include "win/msgbox.h"
#include "win/page.h"

namespace tarvex {
namespace {
// Process-wide: the warning is shown once until the gateway box is clicked.
bool g_webPortWarned = false;

void SetCheck(HWND page, int id, bool on) {
  UINT want = on ? BST_CHECKED : BST_UNCHECKED;
  if (IsDlgButtonChecked(page, id) != want) CheckDlgButton(page, id, want);
}

void SetEnabled(HWND page, int id, bool on) {
  HWND w = GetDlgItem(page, id);
  if ((IsWindowEnabled(w) != FALSE) != on) EnableWindow(w, on ? TRUE : FALSE);
}

// run 0: leave the check box alone.
void ShowRow(HWND page, int run, int start, int stop, bool installed, bool active) {
  if (run) SetCheck(page, run, installed);
  SetEnabled(page, start, installed && !active);
  SetEnabled(page, stop, installed && active);
}

void CheckWebPort(HWND page) {
  if (g_webPortWarned || !IsServiceActive()) return;
  StatusBlock block = StatusBlock::OpenGateway();
  if (!block.Available() || block.Byte(kGatewayWebPortInUse) == 0) return;
  g_webPortWarned = true;  // before the box: the timer keeps running under it
  AppMessageBox(page,
                "Gateway is not active.  Port number for web interface in use by another application.\r\n\r\n"
                "Please change the port number on the Web page of this dialog.",
                MB_OK | MB_ICONERROR);
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

bool ConfirmRemoval(HWND page) {
  return AppMessageBox(page, "Are you sure?", MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, "Remove Service") ==
         IDYES;
}

// Service operations block the GUI thread for their bounded waits.
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }

 private:
  HCURSOR old_;
};

void OnGatewayRun(HWND page, int run) {
  if (Checked(page, run)) {
    if (!SaveBeforeServiceOperation(page)) return;
    WaitCursor wait;
    InstallAndStartService(Mode::Interactive);
  } else {
    if (ConfirmRemoval(page)) {
      WaitCursor wait;
      RemoveService(Mode::Interactive);
    }
    g_webPortWarned = false;
  }
}

void OnMmscRun(HWND page, int run) {
  MmscServiceLibrary lib({"InstallMMSCService", "RemoveMMSCService", "StopMMSCService"});
  if (!lib.Bound()) return;
  if (Checked(page, run)) {
    if (!SaveBeforeServiceOperation(page)) return;
    WaitCursor wait;
    lib.Install(0);
  } else if (ConfirmRemoval(page)) {
    WaitCursor wait;
    lib.Remove(0);
  }
}

void OnMmscStart(HWND page) {
  MmscServiceLibrary lib({"InstallMMSCService", "RemoveMMSCService", "StartMMSCService"});
  if (!lib.Bound() || !SaveBeforeServiceOperation(page)) return;
  WaitCursor wait;
  lib.Start(0);
}

void OnMmscStop() {
  MmscServiceLibrary lib({"InstallMMSCService", "RemoveMMSCService", "StopMMSCService"});
  if (!lib.Bound()) return;
  WaitCursor wait;
  lib.Stop(0);
}
}  // namespace

ServiceStates ReadServiceStates() {
  ServiceStates s;
  QueryServiceInstalledActive(&s.installed, &s.active);
  MmscServiceLibrary lib({"IsMMSCServiceActive", "IsMMSCServiceInstalled"});
  s.mmscBound = lib.Bound();
  if (s.mmscBound) {
    s.mmscInstalled = lib.IsInstalled() != FALSE;
    s.mmscActive = s.mmscInstalled && lib.IsActive() != FALSE;
  }
  return s;
}

void ShowServiceRows(HWND page, const ServiceRowIds& ids, const ServiceStates& s, bool keepChecks) {
  ShowRow(page, keepChecks ? 0 : ids.gatewayRun, ids.gatewayStart, ids.gatewayStop, s.installed, s.active);
  for (int id : {ids.mmscLabel, ids.mmscRun}) SetEnabled(page, id, s.mmscBound);
  if (s.mmscBound) {
    ShowRow(page, keepChecks ? 0 : ids.mmscRun, ids.mmscStart, ids.mmscStop, s.mmscInstalled, s.mmscActive);
  } else {
    SetEnabled(page, ids.mmscStart, false);
    SetEnabled(page, ids.mmscStop, false);
  }
}

void RefreshServiceRows(HWND page, const ServiceRowIds& ids) {
  ShowServiceRows(page, ids, ReadServiceStates());
  if (ids.warnWebPort) CheckWebPort(page);
}

bool OnServiceRowCommand(HWND page, const ServiceRowIds& ids, int id) {
  if (id == ids.gatewayRun) {
    OnGatewayRun(page, id);
  } else if (id == ids.gatewayStart) {
    if (Checked(page, ids.gatewayRun) && SaveBeforeServiceOperation(page)) {
      WaitCursor wait;
      StartService(Mode::Interactive);
    }
  } else if (id == ids.gatewayStop) {
    if (Checked(page, ids.gatewayRun)) {
      WaitCursor wait;
      StopService(Mode::Interactive);
    }
  } else if (id == ids.mmscRun) {
    OnMmscRun(page, id);
  } else if (id == ids.mmscStart) {
    if (Checked(page, ids.mmscRun)) OnMmscStart(page);
  } else if (id == ids.mmscStop) {
    if (Checked(page, ids.mmscRun)) OnMmscStop();
  } else {
    return false;
  }
  RefreshServiceRows(page, ids);
  return true;
}
}  // namespace tarvex
