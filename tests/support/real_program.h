// The real TARVEXCFG.EXE run from a layout of files in a temp directory (its
// program-data directory, so PELDOR.INI lives beside it); its windows are
// found with tests/support/window_query.h.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/tempdir.h"

namespace tarvex::test {
class ProgramLayout {
 public:
  // The program and USERSTORE.DLL, plus the named files of the build's bin
  // directory (e.g. "MMSCCORE.DLL", "fixtures\\full\\SMPPLINK.DLL").
  explicit ProgramLayout(const std::vector<std::string>& extras = {});
  ~ProgramLayout();
  const std::string& dir() const { return dir_.path(); }
  std::string Ini() const { return dir_.File("PELDOR.INI"); }
  // Starts the program; false when it could not be started.
  bool Start(const std::string& args = "");
  DWORD pid() const { return pid_; }
  // Waits (bounded) for the process to end; its exit code or STILL_ACTIVE.
  DWORD WaitExit(DWORD ms);
  void Kill();

 private:
  TempDir dir_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};
}  // namespace tarvex::test
