// Private-profile helpers: every direct read or write of PELDOR.INI and its
// neighbours goes through these.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tarvex {
using IniPairs = std::vector<std::pair<std::string, std::string>>;

// Reads like GetPrivateProfileStringA with a buffer of bufferSize characters
// (so at most bufferSize-1 come back).
std::string IniRead(const std::string& file, const char* section, const char* key,
                    const char* def = "", size_t bufferSize = 1024);
bool IniWrite(const std::string& file, const char* section, const char* key, const std::string& value);
bool IniDeleteKey(const std::string& file, const char* section, const char* key);
bool IniDeleteSection(const std::string& file, const char* section);
// "Yes" when on, the key deleted when off (switches that keep no "No").
bool IniWriteYesOrDelete(const std::string& file, const char* section, const char* key, bool on);
// Numbers: a zero deletes the key, anything else is written in decimal.
bool IniWriteNumberOrDelete(const std::string& file, const char* section, const char* key, unsigned long value);

// Whole sections: one write instead of one rewrite of the file per key.
IniPairs IniReadSection(const std::string& file, const char* section);
bool IniWriteSection(const std::string& file, const char* section, const IniPairs& pairs);
std::vector<std::string> IniSectionNames(const std::string& file);
}  // namespace tarvex
