// Any INI text, any query: reads stay inside the buffer and end in a zero.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dlls/userstore/core/ini_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint32_t bufSize = 1 + data[0] % 40;
  size_t split = data[1] % 16, split2 = data[2] % 16;
  int mode = data[3] % 4;
  std::string rest((const char*)data + 4, size - 4);
  std::string section = rest.substr(0, std::min(split, rest.size()));
  std::string key = rest.substr(section.size(), std::min(split2, rest.size() - section.size()));
  std::string file = rest.substr(section.size() + key.size());
  section.erase(std::remove(section.begin(), section.end(), '\0'), section.end());
  key.erase(std::remove(key.begin(), key.end(), '\0'), key.end());
  tarvex::ini::Image img = tarvex::ini::Image::Parse(file);
  std::vector<char> buf(bufSize + 8, '\x7E');
  uint32_t n = img.GetString(mode == 0 ? nullptr : section.c_str(), mode == 1 ? nullptr : key.c_str(),
                             mode == 2 ? nullptr : "def", buf.data(), bufSize);
  if (n >= bufSize) __builtin_trap();
  if (buf[n] != '\0') __builtin_trap();
  for (size_t i = bufSize; i < buf.size(); ++i)
    if (buf[i] != '\x7E') __builtin_trap();
  for (const std::string& s : img.SectionNames()) img.Value(s, key);
  return 0;
}
