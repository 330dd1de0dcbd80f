#include "tests/support/real_program.h"

#include <commctrl.h>
#include <prsht.h>

#include "base/caption.h"
#include "tests/support/test_env.h"

namespace tarvex::test {
ProgramLayout::ProgramLayout(const std::vector<std::string>& extras) {
  std::string bin = OriginBinDir();
  std::vector<std::string> files = {"TARVEXCFG.EXE", "USERSTORE.DLL"};
  files.insert(files.end(), extras.begin(), extras.end());
  for (const std::string& f : files) {
    std::string name = f.substr(f.rfind('\\') + 1);
    CopyFileA((bin + f).c_str(), dir_.File(name).c_str(), FALSE);
  }
}

ProgramLayout::~ProgramLayout() {
  Kill();
  if (process_) CloseHandle(process_);
}

bool ProgramLayout::Start(const std::string& args) {
  std::string cmd = "\"" + dir_.File("TARVEXCFG.EXE") + "\"" + (args.empty() ? "" : " " + args);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.path().c_str(), &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
  return true;
}

DWORD ProgramLayout::WaitExit(DWORD ms) {
  if (!process_) return STILL_ACTIVE;
  WaitForSingleObject(process_, ms);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

void ProgramLayout::Kill() {
  if (process_ && WaitExit(0) == STILL_ACTIVE) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
}

DWORD ProcessOf(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid;
}

namespace {
struct Search {
  DWORD pid;
  bool otherThan;
  const char* caption;
  const char* className;
  HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
  Search* s = reinterpret_cast<Search*>(p);
  DWORD pid = ProcessOf(w);
  if (s->pid && (s->otherThan ? pid == s->pid : pid != s->pid)) return TRUE;
  char text[256] = {}, cls[64] = {};
  GetWindowTextA(w, text, sizeof text);
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(text) != s->caption || (s->className && std::string(cls) != s->className)) return TRUE;
  if (!IsWindowVisible(w)) return TRUE;
  s->found = w;
  return FALSE;
}

HWND Find(Search s, DWORD ms) {
  DWORD end = GetTickCount() + ms;
  do {
    s.found = nullptr;
    EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    Sleep(50);
  } while ((LONG)(end - GetTickCount()) > 0);
  return nullptr;
}
}  // namespace

HWND FindProcessWindow(DWORD pid, const char* caption, const char* className, DWORD ms) {
  return Find({pid, false, caption, className, nullptr}, ms);
}

HWND FindSheetOtherThan(DWORD pid, DWORD ms) { return Find({pid, true, kAppCaption, nullptr, nullptr}, ms); }

std::vector<std::string> RemoteTabTitles(HWND sheet) {
  std::vector<std::string> titles;
  HWND tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  int n = (int)SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, ProcessOf(sheet));
  if (!process) return titles;
  // The item and its text buffer live in the program's memory.
  const SIZE_T textSize = 256;
  char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(TCITEMA) + textSize, MEM_COMMIT,
                                                   PAGE_READWRITE));
  for (int i = 0; remote && i < n; ++i) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = remote + sizeof(TCITEMA);
    item.cchTextMax = (int)textSize;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(remote));
    char text[256] = {};
    ReadProcessMemory(process, remote + sizeof(TCITEMA), text, sizeof text - 1, nullptr);
    titles.emplace_back(text);
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return titles;
}

}  // namespace tarvex::test
