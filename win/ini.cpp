#include "win/ini.h"

#include <windows.h>

namespace tarvex {
std::string IniRead(const std::string& file, const char* section, const char* key, const char* def,
                    size_t bufferSize) {
  if (bufferSize == 0) return {};
  std::string buf(bufferSize, '\0');
  DWORD n = GetPrivateProfileStringA(section, key, def ? def : "", buf.data(), (DWORD)bufferSize, file.c_str());
  buf.resize(n);
  return buf;
}

bool IniWrite(const std::string& file, const char* section, const char* key, const std::string& value) {
  return WritePrivateProfileStringA(section, key, value.c_str(), file.c_str()) != 0;
}

bool IniDeleteKey(const std::string& file, const char* section, const char* key) {
  return WritePrivateProfileStringA(section, key, nullptr, file.c_str()) != 0;
}

bool IniDeleteSection(const std::string& file, const char* section) {
  return WritePrivateProfileStringA(section, nullptr, nullptr, file.c_str()) != 0;
}

bool IniWriteYesOrDelete(const std::string& file, const char* section, const char* key, bool on) {
  return on ? IniWrite(file, section, key, "Yes") : IniDeleteKey(file, section, key);
}

bool IniWriteNumberOrDelete(const std::string& file, const char* section, const char* key, unsigned long value) {
  return value ? IniWrite(file, section, key, std::to_string(value)) : IniDeleteKey(file, section, key);
}

namespace {
// Reads a double-zero-terminated list, growing the buffer until it fits.
std::string ReadList(const std::string& file, const char* section) {
  for (DWORD size = 32768;; size *= 4) {
    std::string buf(size, '\0');
    DWORD n = section ? GetPrivateProfileSectionA(section, buf.data(), size, file.c_str())
                      : GetPrivateProfileSectionNamesA(buf.data(), size, file.c_str());
    if (n < size - 2 || size >= (1u << 28)) {
      buf.resize(n);
      return buf;
    }
  }
}

std::vector<std::string> SplitZeros(const std::string& list) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < list.size()) {
    size_t e = list.find('\0', p);
    if (e == std::string::npos) e = list.size();
    if (e > p) out.emplace_back(list.substr(p, e - p));
    p = e + 1;
  }
  return out;
}
}  // namespace

IniPairs IniReadSection(const std::string& file, const char* section) {
  IniPairs out;
  for (const std::string& line : SplitZeros(ReadList(file, section))) {
    size_t eq = line.find('=');
    if (eq == std::string::npos)
      out.emplace_back(line, "");
    else
      out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return out;
}

bool IniWriteSection(const std::string& file, const char* section, const IniPairs& pairs) {
  std::string block;
  for (const auto& [k, v] : pairs) {
    block += k;
    block += '=';
    block += v;
    block += '\0';
  }
  block += '\0';
  return WritePrivateProfileSectionA(section, block.c_str(), file.c_str()) != 0;
}

std::vector<std::string> IniSectionNames(const std::string& file) { return SplitZeros(ReadList(file, nullptr)); }
}  // namespace tarvex
