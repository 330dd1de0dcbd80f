#include "monitor/file_launch.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "base/datadirs.h"
#include "base/text.h"
#include "monitor/content_rules.h"

namespace tarvex {
namespace {
FileLaunchHook& Hook() {
  static FileLaunchHook hook;
  return hook;
}
}  // namespace

void SetFileLaunchHook(FileLaunchHook hook) { Hook() = std::move(hook); }

void LaunchNotepad(const std::string& path) {
  if (Hook()) return Hook()(FileLaunch::Notepad, path);
  std::string line = StrFormat("NOTEPAD.EXE \"%s\"", path.c_str());
  std::vector<char> cmd(line.begin(), line.end());
  cmd.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si,
                     &pi)) {
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
}

void ShellOpenFile(const std::string& path) {
  if (Hook()) return Hook()(FileLaunch::ShellOpen, path);
  std::string dir = DirectoryOf(path);
  ShellExecuteA(nullptr, "open", path.c_str(), nullptr, dir.empty() ? nullptr : dir.c_str(), SW_SHOWNORMAL);
}

std::string PathExtVariable() {
  char buf[2048] = {};
  DWORD n = GetEnvironmentVariableA("PATHEXT", buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

bool ShellWouldRun(const std::string& path) {
  if (IsExecutableType(path, PathExtVariable())) return true;
  std::string_view name = LastComponent(path);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string type(name.substr(dot));
  wchar_t wide[64] = {};
  if (type.size() >= 64 || !MultiByteToWideChar(CP_ACP, 0, type.c_str(), -1, wide, 64)) return true;
  return AssocIsDangerous(wide) != FALSE;
}
}  // namespace tarvex
