#include "win/scm_control.h"

#include "base/clock.h"
#include "base/text.h"
#include "win/msgbox.h"
#include "win/service_access.h"
#include "win/status_block.h"

namespace tarvex {
namespace {
constexpr const char* kElevationQuestion =
    "Administrator rights are required for service installation or modification.\r\n\r\n"
    "If you continue, Windows will ask you to confirm that you will allow this application to assume "
    "administrator rights to perform this task.\r\n\r\nDo you wish to continue?";
constexpr const char* kNeedRightsInstall = "Administrator rights are required for service installation.";
constexpr const char* kNeedRightsModify = "Administrator rights are required for service modification.";
constexpr const char* kNeedRightsControl =
    "Administrator rights are required for service installation or modification.";
constexpr const char* kNoWindows9x =
    "This product requires Windows 2000, XP, 2003, Vista or NT.\r\n(Windows 95, 98 and ME are not supported.)";

constexpr int kStateWaits = 120;             // x 1 second
constexpr uint32_t kElevatedWaitMs = 60000;  // the elevated copy
constexpr uint32_t kElevatedPollMs = 100;

// Closes what it holds; every operation opens its own handles.
class ScHandle {
 public:
  explicit ScHandle(SC_HANDLE h = nullptr) : h_(h) {}
  ~ScHandle() {
    if (h_) CloseServiceHandle(h_);
  }
  ScHandle(const ScHandle&) = delete;
  ScHandle& operator=(const ScHandle&) = delete;
  SC_HANDLE get() const { return h_; }
  void reset(SC_HANDLE h) {
    if (h_) CloseServiceHandle(h_);
    h_ = h;
  }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  SC_HANDLE h_;
};

bool ActiveState(DWORD state) {
  return state == SERVICE_START_PENDING || state == SERVICE_RUNNING || state == SERVICE_STOP_PENDING;
}

bool QueryActive(SC_HANDLE service) {
  SERVICE_STATUS status = {};
  return ::QueryServiceStatus(service, &status) && ActiveState(status.dwCurrentState);
}

std::string ModulePath(HMODULE module) {
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameA(module, buf, sizeof buf);
  return std::string(buf, n < sizeof buf ? n : 0);
}

void WriteStopRequest(const ServiceDefinition& def) {
  if (!def.stopBlock) return;
  StatusBlock block = StatusBlock::Open(def.stopBlock);
  if (block.Available()) block.SetByte(kGatewayStopRequest, 1);
}

// Waits for the elevated copy to end, at most 60 seconds.
void WaitForElevatedCopy(HANDLE process) {
  Clock& clock = GetClock();
  uint64_t start = clock.NowMs();
  while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT && clock.NowMs() - start < kElevatedWaitMs)
    clock.SleepMs(kElevatedPollMs);
}

// True when the user agreed and the elevated copy was asked for.
bool TryElevation(Mode mode, const char* elevationSwitch) {
  if (mode != Mode::Interactive) return false;
  DWORD version = GetServiceAccess().WindowsVersion();
  if ((version & 0x80000000u) || LOBYTE(LOWORD(version)) < 6) return false;
  if (AppMessageBox(nullptr, kElevationQuestion, MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND | MB_TASKMODAL) !=
      IDYES)
    return false;
  HANDLE process = GetServiceAccess().LaunchElevated(ModulePath(nullptr), elevationSwitch);
  if (process) {
    WaitForElevatedCopy(process);
    CloseHandle(process);
  }
  return true;
}

void ShowNeedRightsToControl() {
  AppMessageBox(nullptr, kNeedRightsControl, MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
}

std::string ShortPathOr(const std::string& path) {
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : path;
}

// The port helper learns which program will use the service's ports; it is
// not waited for and its failure does not matter.
void RunPortOpen() {
  std::string dir = RunningProgramDir();
  std::string helper = dir + "PORTOPEN.EXE";
  DWORD a = GetFileAttributesA(helper.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return;
  std::string cmd = helper + " \"" + dir + "PELDORS.EXE\" \"Tarvex SMS/MMS Gateway\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi = {};
  if (CreateProcessA(helper.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

// Both handles with full access, or neither.
bool OpenFull(const ServiceDefinition& def, ScHandle& manager, ScHandle& service) {
  ServiceAccess& access = GetServiceAccess();
  SC_HANDLE m = access.OpenManagerHandle(SC_MANAGER_ALL_ACCESS);
  if (!m) return false;
  SC_HANDLE s = access.OpenServiceHandle(m, def.name, SERVICE_ALL_ACCESS);
  if (!s) {
    CloseServiceHandle(m);
    return false;
  }
  manager.reset(m);
  service.reset(s);
  return true;
}
}  // namespace

std::string RunningProgramDir() {
  std::string p = ModulePath(nullptr);
  return p.substr(0, p.rfind('\\') + 1);
}

namespace scm {
bool IsInstalled(const ServiceDefinition& def) {
  ServiceAccess& access = GetServiceAccess();
  ScHandle manager(access.OpenManagerHandle(GENERIC_READ));
  if (!manager) return false;
  ScHandle service(access.OpenServiceHandle(manager.get(), def.name, SERVICE_QUERY_STATUS));
  return static_cast<bool>(service);
}

bool IsActive(const ServiceDefinition& def) {
  ServiceAccess& access = GetServiceAccess();
  ScHandle manager(access.OpenManagerHandle(GENERIC_READ));
  if (!manager) return false;
  ScHandle service(access.OpenServiceHandle(manager.get(), def.name, SERVICE_QUERY_STATUS));
  return service && QueryActive(service.get());
}

InstalledActive QueryInstalledActive(const ServiceDefinition& def) {
  ServiceAccess& access = GetServiceAccess();
  ScHandle manager(access.OpenManagerHandle(GENERIC_READ));
  if (!manager) return {};
  ScHandle service(access.OpenServiceHandle(manager.get(), def.name, SERVICE_QUERY_STATUS));
  if (!service) return {};
  return {true, QueryActive(service.get())};
}

bool InstallAndStart(const ServiceDefinition& def, Mode mode) {
  ScHandle manager(GetServiceAccess().OpenManagerHandle(SC_MANAGER_ALL_ACCESS));
  if (!manager) {
    if (GetServiceAccess().WindowsVersion() & 0x80000000u) {
      AppMessageBox(nullptr, kNoWindows9x, MB_SETFOREGROUND);
      return false;
    }
    if (TryElevation(mode, def.installSwitch)) return IsInstalled(def);
    AppMessageBox(nullptr, kNeedRightsInstall, MB_SETFOREGROUND);
    return false;
  }
  if (def.runPortOpen) RunPortOpen();
  std::string exe = ShortPathOr(def.executable);
  ScHandle service(GetServiceAccess().OpenServiceHandle(manager.get(), def.name, SERVICE_ALL_ACCESS));
  if (service) {
    ::ChangeServiceConfigA(service.get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                         exe.c_str(), "", nullptr, nullptr, nullptr, nullptr, def.displayName);
  } else {
    SC_HANDLE created = ::CreateServiceA(manager.get(), def.name, def.displayName, SERVICE_ALL_ACCESS,
                                       SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                       exe.c_str(), "", nullptr, nullptr, nullptr, nullptr);
    if (!created) {
      DWORD error = GetLastError();
      AppMessageBox(nullptr,
                    StrFormat("CreateService Failed, %lu\r\nAdministrator rights are required for service installation.",
                              (unsigned long)error),
                    MB_SETFOREGROUND);
      return false;
    }
    service.reset(created);
  }
  ::StartServiceA(service.get(), 0, nullptr);
  return true;
}

bool Remove(const ServiceDefinition& def, Mode mode) {
  if (!IsInstalled(def)) return true;
  {
    ScHandle manager, service;
    if (OpenFull(def, manager, service)) {
      SERVICE_STATUS status = {};
      ::ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
      Clock& clock = GetClock();
      for (int i = 0; i < kStateWaits && QueryActive(service.get()); ++i) {
        WriteStopRequest(def);
        clock.SleepMs(1000);
      }
      // A registration that stays would be reported as removed otherwise.
      return ::DeleteService(service.get()) || GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE;
    }
  }
  if (TryElevation(mode, def.removeSwitch)) return !IsInstalled(def);
  AppMessageBox(nullptr, kNeedRightsModify, MB_SETFOREGROUND);
  return false;
}

void Stop(const ServiceDefinition& def, Mode mode) {
  ScHandle manager, service;
  if (OpenFull(def, manager, service)) {
    SERVICE_STATUS status = {};
    ::ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
    WriteStopRequest(def);
    Clock& clock = GetClock();
    for (int i = 0; i < kStateWaits && QueryActive(service.get()); ++i) {
      WriteStopRequest(def);
      clock.SleepMs(1000);
    }
    return;
  }
  if (!TryElevation(mode, def.stopSwitch)) ShowNeedRightsToControl();
}

void Start(const ServiceDefinition& def, Mode mode) {
  ScHandle manager, service;
  if (OpenFull(def, manager, service)) {
    if (!::StartServiceA(service.get(), 0, nullptr)) {
      DWORD error = GetLastError();
      AppMessageBox(nullptr, StrFormat("Error %lu starting service", (unsigned long)error), MB_OK | MB_ICONERROR);
    }
    Clock& clock = GetClock();
    for (int i = 0; i < kStateWaits && !QueryActive(service.get()); ++i) clock.SleepMs(1000);
    return;
  }
  if (!TryElevation(mode, def.startSwitch)) ShowNeedRightsToControl();
}

void Restart(const ServiceDefinition& def, Mode mode) {
  bool open;
  {
    ScHandle manager, service;
    open = OpenFull(def, manager, service);
  }
  if (!open) {
    if (!TryElevation(mode, def.restartSwitch)) ShowNeedRightsToControl();
    return;
  }
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  Stop(def, mode);
  GetClock().SleepMs(2000);
  Start(def, mode);
  SetCursor(old);
}
}  // namespace scm
}  // namespace tarvex
