// Private-profile helpers: every direct read or write of PELDOR.INI and its
// neighbours goes through these.
#pragma once
#include <string>
#include <vector>

#include "base/key_values.h"

namespace tarvex {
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

// Reads through USERSTORE.DLL's copy of PELDOR.INI (SMSIniGetProfileString)
// or of MMSC.INI (MMSCIniGetProfileString), with a buffer of bufferSize
// characters like IniRead.
std::string LibraryIniRead(const char* section, const char* key, size_t bufferSize = 1024);
std::string LibraryMmscIniRead(const char* section, const char* key, size_t bufferSize = 1024);

// Whole sections: one write instead of one rewrite of the file per key.
KeyValues IniReadSection(const std::string& file, const char* section);
// Only the lines that hold "=": what a copy of the section may carry.
KeyValues IniReadSectionKeys(const std::string& file, const char* section);
bool IniWriteSection(const std::string& file, const char* section, const KeyValues& pairs);
std::vector<std::string> IniSectionNames(const std::string& file);
}  // namespace tarvex
