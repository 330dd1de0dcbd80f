// bench_queue_viewer DIR: opening the outbound queue viewer on 100,000
// message files spread over 20 subdirectories of DIR\Q (scan, parse, sort,
// up to the dialog's first message loop), next to a plain pass over the same
// files (enumerate, open, read, close) in the same run, and the minute's
// refresh of that queue with nothing changed. Goals: the opening at most 2x
// the plain pass, peak memory under 64 MB.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "monitor/message_list.h"
#include "monitor/message_viewers.h"
#include "win/config.h"

namespace {
constexpr int kFiles = 100000;
constexpr int kSubdirs = 20;

double Ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * (double)c.QuadPart / (double)f.QuadPart;
}

std::string FullPath(const std::string& p) {
  char buf[MAX_PATH * 2] = {};
  GetFullPathNameA(p.c_str(), sizeof buf, buf, nullptr);
  return buf;
}

void WriteFileText(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr);
  CloseHandle(h);
}

// Files of a few hundred bytes, as the gateway writes them; one in ten has
// failed attempts behind it.
void MakeQueue(const std::string& q) {
  CreateDirectoryA(q.c_str(), nullptr);
  for (int d = 0; d < kSubdirs; ++d) CreateDirectoryA((q + "SMPP - smsc" + std::to_string(d) + "-2775").c_str(), nullptr);
  for (int i = 0; i < kFiles; ++i) {
    std::string dir = q + "SMPP - smsc" + std::to_string(i % kSubdirs) + "-2775\\";
    std::string text = "[SMS]\r\nPhoneNumber=+4479" + std::to_string(10000000 + i) + "\r\nSender=Tarvex\r\nData=Message " +
                       std::to_string(i) + " of the benchmark queue, some ordinary text\r\nSubmitUser=user" +
                       std::to_string(i % 97) + "\r\nSubmittedBy=HTTP\r\ndcs=0\r\npid=0\r\nReceiptRequested=Yes\r\n";
    if (i % 10 == 0) text += "[ErrorDetail]\r\nRetryCount=2\r\nLastRetryTime=20121130235959\r\nLastErrorInfo=Throttled\r\n";
    WriteFileText(dir + "M" + std::to_string(1000000 + i) + ".REQ", text);
  }
}

// Enumerate, open, read, close: what any reader of the queue pays.
int PlainPass(const std::string& q) {
  int files = 0;
  char buf[8193];
  WIN32_FIND_DATAA d, f;
  HANDLE dirs = FindFirstFileA((q + "*").c_str(), &d);
  if (dirs == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !strcmp(d.cFileName, "..")) continue;
    std::string dir = strcmp(d.cFileName, ".") ? q + d.cFileName + "\\" : q;
    HANDLE h = FindFirstFileA((dir + "*.REQ").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      HANDLE file = CreateFileA((dir + f.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) continue;
      DWORD got = 0;
      ReadFile(file, buf, sizeof buf - 1, &got, nullptr);
      CloseHandle(file);
      files += 1;
    } while (FindNextFileA(h, &f));
    FindClose(h);
  } while (FindNextFileA(dirs, &d));
  FindClose(dirs);
  return files;
}

double g_opened = 0, g_refresh = 0;
int g_items = 0;

// Fires in the dialog's first message loop: the opening is done.
void CALLBACK Measure(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA(nullptr, "Outbound SMS Queue");
  if (!dialog) return;
  KillTimer(nullptr, id);
  g_opened = Ms();
  g_items = (int)SendMessageA(GetDlgItem(dialog, 101), LVM_GETITEMCOUNT, 0, 0);
  double t = Ms();
  SendMessageA(dialog, WM_TIMER, tarvex::kRefreshTimer, 0);
  g_refresh = Ms() - t;
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}
}  // namespace

int main(int argc, char** argv) {
  std::string dir = FullPath(argc > 1 ? argv[1] : ".");
  if (dir.back() != '\\') dir += '\\';
  std::string q = dir + "Q\\";
  tarvex::App().iniPath = dir + "PELDOR.INI";
  WriteFileText(tarvex::App().iniPath, "[PELDOR]\r\nQDir=" + q + "\r\n");
  double t0 = Ms();
  if (GetFileAttributesA((q + "SMPP - smsc0-2775").c_str()) == INVALID_FILE_ATTRIBUTES) {
    MakeQueue(q);
    printf("queue viewer: made %d message files in %d subdirectories in %.0f ms\n", kFiles, kSubdirs, Ms() - t0);
  }
  PROCESS_MEMORY_COUNTERS before = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);

  // One pass first so that both measured passes find the files in the cache.
  double t = Ms();
  PlainPass(q);
  double warm = Ms() - t;
  t = Ms();
  int plainFiles = PlainPass(q);
  double plain = Ms() - t;

  SetTimer(nullptr, 0, 1, Measure);
  t = Ms();
  tarvex::OpenOutboundQueueViewer(nullptr);
  double open = g_opened - t;

  PROCESS_MEMORY_COUNTERS after = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
  printf("queue viewer: plain enumerate-open-read-close of %d files: %.0f ms (first, cold pass %.0f ms)\n",
         plainFiles, plain, warm);
  printf("queue viewer: opening with %d listed: %.0f ms = %.2fx the plain pass (goal: at most 2x)\n", g_items, open,
         open / plain);
  printf("queue viewer: refresh with nothing changed: %.0f ms\n", g_refresh);
  printf("queue viewer: peak memory %.1f MB working set, %.1f MB private (goal: under 64 MB)\n",
         after.PeakWorkingSetSize / 1048576.0, after.PeakPagefileUsage / 1048576.0);
  return g_items == kFiles ? 0 : 1;
}
