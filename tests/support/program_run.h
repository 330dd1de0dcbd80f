// Runs a program of the build as a separate process and answers the message
// boxes it shows, as a person would: finds each box by caption, reads its
// text, presses a button.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace tarvex::test {
struct ProgramRun {
  bool exited = false;  // false: still running at the time limit (then killed)
  DWORD exitCode = 0;
  std::vector<std::string> boxes;  // texts of the boxes, in the order shown
};

struct RunOptions {
  std::vector<int> presses;  // buttons pressed on the boxes, in order; then `fallback`
  int fallback = IDOK;
  std::string caption;       // caption of the boxes; the program's own by default
  std::vector<std::pair<std::string, std::string>> environment;  // added to or replacing the current one
  std::string workingDirectory;  // the caller's by default
  bool unquoted = false;         // the program name put first without quotes, as a careless shortcut does
  DWORD timeoutMs = 180000;
};

// Runs `exe` with `arguments` (the program name is put first, quoted unless `unquoted`).
ProgramRun RunProgram(const std::string& exe, const std::string& arguments, const RunOptions& options = {});
}  // namespace tarvex::test
