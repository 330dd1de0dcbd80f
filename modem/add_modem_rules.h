// Which devices the Add-modem dialog offers, and what it hands back.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::modem {
// Serial ports as "COM%u:": every port that opens, from COM1 up; after
// COM50 the scan stops at the first port that does not open.
std::vector<std::string> SerialPortCandidates(const std::function<bool(unsigned)>& opens);

// Drops every candidate that equals (without case) a listed connection name.
void RemoveListed(std::vector<std::string>& candidates, const std::vector<std::string>& listed);

// The new connection: the device name, then "\tPIN=" and the PIN (cut at 19
// characters) when one was entered.
std::string AddModemResult(std::string_view device, std::string_view pin);
}  // namespace tarvex::modem
