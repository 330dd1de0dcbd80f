#include "tests/support/real_program.h"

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
}  // namespace tarvex::test
