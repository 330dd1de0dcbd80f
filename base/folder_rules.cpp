#include "base/folder_rules.h"

#include "base/text.h"

namespace tarvex {
std::string FolderKey(std::string_view path) {
  std::string s = ToUpper(path);
  for (char& c : s)
    if (c == '/') c = '\\';
  while (s.size() > 1 && s.back() == '\\' && !(s.size() == 3 && s[1] == ':')) s.pop_back();
  return s;
}

bool FolderIsOrIsInside(std::string_view inner, std::string_view outer) {
  std::string in = FolderKey(inner), out = FolderKey(outer);
  if (out.empty() || in.size() < out.size() || in.compare(0, out.size(), out) != 0) return false;
  return in.size() == out.size() || out.back() == '\\' || in[out.size()] == '\\';
}
}  // namespace tarvex
