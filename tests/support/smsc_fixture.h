// Shared set-up of the SMSC page and dialog tests: the process prepared as
// at start-up, PELDOR.INI written afresh, and readers of the result.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tarvex::test {
// Start-up steps once per program (sockets, PELDOR.INI path, libraries).
void PrepareOnce();
// Replaces PELDOR.INI with this text.
void WriteIni(const std::string& content);
std::string IniValue(const std::string& section, const std::string& key);
bool IniHasKey(const std::string& section, const std::string& key);
std::vector<std::string> IniSections();
std::vector<std::string> IniKeys(const std::string& section);
// List box items of a dialog.
std::vector<std::string> ListItems(HWND dlg, int id);
}  // namespace tarvex::test
