// bench_status_refresh: one refresh of the Status page with 200 configured
// connections (50 with error files), the eleven counter rows with this
// year's and last year's files, both services running with their status
// blocks and the SMPP server byte set. Prints the CPU time per tick of the
// GUI thread beside the goal (under 5 ms), and the wall time.
// Runs in its own directory beside PELDORNT.EXE, MMSCSVC.EXE and the DLLs.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "contracts/bindings.h"
#include "contracts/userstore.h"
#include "monitor/counter_disk.h"
#include "monitor/counter_file.h"
#include "monitor/dialog_status.h"
#include "service/connection_name.h"
#include "service/error_file.h"
#include "service/service_control.h"
#include "service/service_rows.h"
#include "win/config.h"

namespace {
using namespace tarvex;

constexpr int kConnections = 200;
constexpr int kWithErrors = 50;
constexpr int kTicks = 200;
constexpr int kBatches = 10;

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(h);
}

// The stand-in takes its orders from a command file and deletes it.
bool StandinCommand(const std::string& exeBase, const std::string& lines) {
  WriteBytes(exeBase + ".TMP", lines + "\r\n");
  if (!MoveFileExA((exeBase + ".TMP").c_str(), (exeBase + ".CMD").c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
  for (int i = 0; i < 100; ++i) {
    if (GetFileAttributesA((exeBase + ".CMD").c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    Sleep(50);
  }
  return false;
}

void Fixture() {
  std::string ini = "[PELDOR]\r\n";
  for (int i = 1; i <= kConnections; ++i) ini += "Modem" + std::to_string(i) + "=SMPP - host" + std::to_string(i) + ":2775\r\n";
  for (int i = 1; i <= kConnections; ++i)
    ini += "[SMPP - host" + std::to_string(i) + ":2775]\r\nRouteName=" + (i % 2 ? "Route " + std::to_string(i) : "") +
           "\r\nUserName=bench\r\n";
  WriteBytes(App().iniPath, ini);
  std::string dir = PrivateDataDir();
  for (int i = 1; i <= kWithErrors; ++i)
    WriteBytes(dir + "SMPP - host" + std::to_string(i * 4) + "-2775.ERR", "Bind failed: " + std::to_string(i));

  std::string stats = StatsDir();
  CreateDirectoryA(stats.c_str(), nullptr);
  SYSTEMTIME t;
  GetLocalTime(&t);
  std::string year(monitor::kCounterFileBytes, '\x01');
  for (const auto& row : monitor::kCounterRows)
    for (const char* name : row.names)
      if (name)
        for (int y : {int(t.wYear), t.wYear - 1}) WriteBytes(stats + monitor::CounterFileName(name, y), year);
}

double CpuMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ms = [](FILETIME f) { return double((uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

double WallMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * double(c.QuadPart) / double(f.QuadPart);
}
}  // namespace

int main() {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  if (!PrepareProcess()) return 1;
  Fixture();
  App().cachedQueueSize = 1234;

  RemoveService(Mode::CommandLine);
  MmscServiceLibrary mmsc({"InstallMMSCService", "RemoveMMSCService"});
  bool gateway = InstallAndStartService(Mode::CommandLine);
  for (int i = 0; i < 100 && !IsServiceActive(); ++i) Sleep(50);
  bool smpp = gateway && StandinCommand(ProgramDir() + "PELDORNT", "byte 3 1");
  bool mmscUp = mmsc.Bound() && mmsc.Install(1);
  if (!gateway || !IsServiceActive() || !smpp || !mmscUp) {
    std::printf("status refresh: the stand-in services did not start (gateway %d, smpp %d, mmsc %d)\n", gateway,
                smpp, mmscUp);
    RemoveService(Mode::CommandLine);
    if (mmsc.Bound()) mmsc.Remove(1);
    return 1;
  }

  PROPSHEETPAGEA page = {};
  page.dwSize = sizeof page;
  page.hInstance = GetModuleHandleA(nullptr);
  page.pszTemplate = "DIALOG_STATUS";
  page.pfnDlgProc = StatusPageProc;
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
  header.hInstance = GetModuleHandleA(nullptr);
  header.pszCaption = "bench";
  header.nPages = 1;
  header.ppsp = &page;
  HWND sheet = (HWND)PropertySheetA(&header);
  HWND statusPage = sheet ? (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) : nullptr;
  int status = 1;
  if (statusPage) {
    SendMessageA(statusPage, WM_TIMER, 1, 0);  // warm: first reads, first texts
    // Batches of ticks: the median batch keeps other processes on a shared
    // machine from deciding the figure.
    std::vector<double> cpus, walls;
    for (int b = 0; b < kBatches; ++b) {
      double cpu0 = CpuMs(), wall0 = WallMs();
      for (int i = 0; i < kTicks / kBatches; ++i) SendMessageA(statusPage, WM_TIMER, 1, 0);
      cpus.push_back((CpuMs() - cpu0) / (kTicks / kBatches));
      walls.push_back((WallMs() - wall0) / (kTicks / kBatches));
    }
    std::sort(cpus.begin(), cpus.end());
    std::sort(walls.begin(), walls.end());
    char detail[64] = {};
    GetDlgItemTextA(statusPage, 2011, detail, sizeof detail);  // the summary: "ERROR" when the files were read
    std::printf("status refresh (%d connections, %d with errors, 11 counter rows, both blocks; summary %s):\n"
                "  %.3f ms CPU per tick, median of %d batches (goal: under 5 ms); best batch %.3f ms, worst %.3f ms;\n"
                "  %.3f ms wall per tick (median)\n",
                kConnections, kWithErrors, detail, cpus[kBatches / 2], kBatches, cpus.front(), cpus.back(),
                walls[kBatches / 2]);
    // Where the time goes: the parts of one refresh, each alone.
    struct Part {
      const char* what;
      void (*run)();
    } parts[] = {
        {"service states (SCM, MMSC library)", [] { ReadServiceStates(); }},
        {"connection keys (Modem1..201)",
         [] {
           char buf[1025];
           for (unsigned n = 1; n <= 201; ++n)
             SMSIniGetProfileString("PELDOR", smsc::ListKey(n).c_str(), "", buf, sizeof buf);
         }},
        {"error files and route names (50)",
         [] {
           for (int i = 1; i <= kWithErrors; ++i) {
             std::string name = "SMPP - host" + std::to_string(i * 4) + ":2775";
             smsc::ReadConnectionError(name);
             smsc::RouteNameForStatus(name);
           }
         }},
        {"directories (private, stats, VASP, log)",
         [] {
           PrivateDataDir();
           StatsDir();
           VaspConfigDir();
         }},
        {"counter rows (11)",
         [] {
           monitor::DiskCounterFiles files;
           std::string dir = StatsDir();
           monitor::CounterDate today = monitor::LocalCounterDate();
           for (const auto& row : monitor::kCounterRows) monitor::ReadCounterRow(files, dir, row, today);
         }},
    };
    for (const Part& part : parts) {
      double c0 = CpuMs(), w0 = WallMs();
      for (int i = 0; i < 50; ++i) part.run();
      std::printf("    %-40s %.3f ms CPU, %.3f ms wall\n", part.what, (CpuMs() - c0) / 50, (WallMs() - w0) / 50);
    }
    status = 0;
  } else {
    std::printf("status refresh: the page could not be created\n");
  }
  if (sheet) DestroyWindow(sheet);
  RemoveService(Mode::CommandLine);
  mmsc.Remove(1);
  ReleaseProcess();
  return status;
}
