#include "tests/support/program_run.h"

#include <map>

#include "base/caption.h"
#include "tests/support/window_query.h"

namespace tarvex::test {
namespace {
// The current environment with `changes` applied, as a CreateProcess block.
std::string EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::map<std::string, std::string> vars;  // upper-cased name -> "Name=value"
  char* env = GetEnvironmentStringsA();
  for (const char* p = env; *p; p += strlen(p) + 1) {
    std::string entry = p;
    size_t eq = entry.find('=', 1);
    if (eq == std::string::npos) continue;
    std::string key = CharUpperA(entry.substr(0, eq).data());
    vars[key] = entry;
  }
  FreeEnvironmentStringsA(env);
  for (const auto& [name, value] : changes) vars[CharUpperA(std::string(name).data())] = name + "=" + value;
  std::string block;
  for (const auto& [key, entry] : vars) block += entry + '\0';
  block += '\0';
  return block;
}
}  // namespace

ProgramRun RunProgram(const std::string& exe, const std::string& arguments, const RunOptions& options) {
  ProgramRun run;
  std::string cmd = options.unquoted ? exe + " " + arguments : "\"" + exe + "\" " + arguments;
  std::string env = options.environment.empty() ? std::string() : EnvironmentBlock(options.environment);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, env.empty() ? nullptr : env.data(),
                      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str(), &si, &pi))
    return run;
  CloseHandle(pi.hThread);
  std::string caption = options.caption.empty() ? std::string(kAppCaption) : options.caption;
  size_t pressed = 0;
  HWND answered = nullptr;
  DWORD start = GetTickCount();
  while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT) {
    if (GetTickCount() - start > options.timeoutMs) {
      TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 5000);
      CloseHandle(pi.hProcess);
      return run;
    }
    HWND box = FindTopWindow({.pid = pi.dwProcessId, .caption = caption, .className = "#32770"});
    if (!box || box == answered) continue;
    run.boxes.push_back(MessageBoxText(box));
    int button = pressed < options.presses.size() ? options.presses[pressed] : options.fallback;
    ++pressed;
    if (!PressButton(box, button)) PressButton(box, IDCANCEL);
    answered = box;
  }
  run.exited = true;
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hProcess);
  return run;
}
}  // namespace tarvex::test
