// Test fixture standing in for PORTOPEN.EXE: records how it was called.
#include <windows.h>

#include <string>

#include "win/module_path.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::string path = tarvex::ProgramFolder() + "PORTOPEN.LOG";
  HANDLE f = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  std::string line = std::string(GetCommandLineA()) + "\r\n";
  DWORD written = 0;
  WriteFile(f, line.data(), (DWORD)line.size(), &written, nullptr);
  CloseHandle(f);
  return 0;
}
