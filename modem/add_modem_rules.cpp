#include "modem/add_modem_rules.h"

#include <algorithm>

#include "base/text.h"
#include "modem/device_name.h"

namespace tarvex::modem {
namespace {
constexpr unsigned kAlwaysScanned = 50;
// Far beyond any real port, so that a machine that opens every name still ends.
constexpr unsigned kPortLimit = 4096;
}  // namespace

std::vector<std::string> SerialPortCandidates(const std::function<bool(unsigned)>& opens) {
  std::vector<std::string> ports;
  for (unsigned n = 1; n <= kPortLimit; ++n) {
    if (opens(n))
      ports.push_back("COM" + std::to_string(n) + ":");
    else if (n > kAlwaysScanned)
      break;
  }
  return ports;
}

void RemoveListed(std::vector<std::string>& candidates, const std::vector<std::string>& listed) {
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [&](const std::string& c) {
                                    return std::any_of(listed.begin(), listed.end(),
                                                       [&](const std::string& l) { return EqualsNoCase(c, l); });
                                  }),
                   candidates.end());
}

std::string AddModemResult(std::string_view device, std::string_view pin) {
  std::string result(device);
  std::string p = Truncate(pin, kPinMax);
  if (!p.empty()) result += "\tPIN=" + p;
  return result;
}
}  // namespace tarvex::modem
