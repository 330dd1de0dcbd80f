// The value written to ConfigurationUpdateTriggerRestart before a restart:
// the local time as 14 digits, so a later restart always compares greater.
#pragma once
#include <string>

namespace tarvex {
std::string RestartTriggerText(int year, int month, int day, int hour, int minute, int second);
}  // namespace tarvex
