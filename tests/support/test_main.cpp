// main() of every Windows test program. The program-data directory of the
// program under test falls back to the directory of the executable, so each
// test program first copies itself, the DLLs and the helper programs of the
// build's bin directory into a private directory and runs from there: tests
// never share PELDOR.INI, the user store or the queue.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"

namespace {
std::string g_origin;

std::string ModuleDir() {
  char buf[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string p = buf;
  return p.substr(0, p.rfind('\\') + 1);
}

void CopyPattern(const std::string& from, const std::string& to, const char* pattern) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((from + pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileA((from + fd.cFileName).c_str(), (to + fd.cFileName).c_str(), FALSE);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
}

int Relaunch(const std::string& origin) {
  char exe[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string exeName = std::string(exe).substr(std::string(exe).rfind('\\') + 1);
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + "tarvex-run-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  CopyPattern(origin, dir, exeName.c_str());
  CopyPattern(origin, dir, "*.DLL");
  CopyPattern(origin, dir, "*.EXE");
  SetEnvironmentVariableA("TARVEX_TEST_ORIGIN", origin.c_str());
  std::string cmd = "\"" + dir + exeName + "\"";
  const char* rest = GetCommandLineA();
  // keep the arguments (gtest filters) after the program name
  if (*rest == '"') {
    rest = strchr(rest + 1, '"');
    rest = rest ? rest + 1 : "";
  } else {
    while (*rest && *rest != ' ') ++rest;
  }
  cmd += rest;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si, &pi)) {
    fprintf(stderr, "cannot start the private copy: %lu\n", GetLastError());
    return 1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);  // ctest's TIMEOUT bounds the whole run
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  tarvex::test::RemoveTree(dir);
  return (int)code;
}
}  // namespace

namespace tarvex::test {
std::string OriginBinDir() { return g_origin; }
std::string ProgramDirForTests() { return ModuleDir(); }
}  // namespace tarvex::test

int main(int argc, char** argv) {
  char origin[MAX_PATH * 2] = {};
  if (GetEnvironmentVariableA("TARVEX_TEST_ORIGIN", origin, sizeof origin) == 0) return Relaunch(ModuleDir());
  g_origin = origin;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
