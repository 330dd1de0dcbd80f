// PELDOR.INI (the one the prepared process uses) written afresh for a test
// and read back afterwards.
//
//   WriteIni("[PELDOR]\r\nModem1=COM3:\r\n");
//   ...
//   EXPECT_EQ(IniValue("PELDOR", "Modem1"), "COM3:");
//   EXPECT_FALSE(IniHasKey("Modem - COM3:", "PIN"));
#pragma once
#include <string>
#include <vector>

namespace tarvex::test {
// Replaces PELDOR.INI with this text.
void WriteIni(const std::string& content);
std::string IniValue(const std::string& section, const std::string& key);
bool IniHasKey(const std::string& section, const std::string& key);
std::vector<std::string> IniSections();
std::vector<std::string> IniKeys(const std::string& section);
}  // namespace tarvex::test
