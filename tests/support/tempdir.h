// A fresh directory under the system temp directory, removed afterwards.
#pragma once
#include <string>

namespace tarvex::test {
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }  // ends in a backslash
  std::string File(const std::string& name) const { return path_ + name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};
void RemoveTree(const std::string& dir);
}  // namespace tarvex::test
