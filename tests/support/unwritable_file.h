// A file that cannot be written while this lives: marked read-only, and held
// open without write sharing as another program holding it would. Wine run
// as root does not enforce the read-only mark, the sharing it does.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex::test {
class UnwritableFile {
 public:
  explicit UnwritableFile(std::string path) : path_(std::move(path)) {
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY);
    handle_ = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~UnwritableFile() { Release(); }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
  }

 private:
  std::string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
}  // namespace tarvex::test
