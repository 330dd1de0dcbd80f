#include "modem/device_name.h"

#include "base/text.h"

namespace tarvex::modem {
DeviceForm FormOf(std::string_view name) {
  if (StartsWithNoCase(name, kIpModemPrefix)) return DeviceForm::IpModem;
  if (name.size() < 4 || name.substr(0, 3) != "COM" || name.back() != ':') return DeviceForm::Tapi;
  for (char c : name.substr(3, name.size() - 4))
    if (c < '0' || c > '9') return DeviceForm::Tapi;
  return DeviceForm::Direct;
}

std::string SavedPortName(std::string_view deviceName) { return Truncate(deviceName, kPortNameMax); }

std::string RecoveryPortName(std::string_view portName) {
  std::string name = Truncate(portName, kPortNameMax);
  if (StartsWithNoCase(name, "COM") && name.back() != ':') name += ':';
  return name;
}

std::string DevicePathName(std::string_view portName) {
  if (!StartsWithNoCase(portName, "COM") || portName.size() < 2) return {};
  return "\\\\.\\" + std::string(portName.substr(0, portName.size() - 1));
}

const std::vector<uint32_t>& SpeedList() {
  static const std::vector<uint32_t> speeds = {115200, 57600, 38400, 19200, 9600, 2400};
  return speeds;
}

std::string DcbText(uint32_t rate) { return StrFormat("baud=%u parity=N data=8 stop=1", (unsigned)rate); }

const std::vector<SearchStep>& RecoverySearch() {
  static const std::vector<SearchStep> steps = {
      {false, 115200},
      {true, 0}, {false, 115200}, {false, 57600},
      {true, 0}, {false, 57600}, {false, 38400},
      {true, 0}, {false, 38400}, {false, 19200},
      {true, 0}, {false, 19200}, {false, 9600},
      {true, 0}, {false, 9600},
  };
  return steps;
}

std::string HexCode(uint32_t code) { return StrFormat("%X", (unsigned)code); }

std::string AccessMessage(std::string_view port, uint32_t error, std::string_view systemText) {
  std::string text = "Unable to access modem at " + std::string(port) + " -- Error " + HexCode(error) + " -- ";
  text = Truncate(text + std::string(systemText), kMessageMax);
  if (error == 5) text = Truncate(text + "\r\nAnother application is already using this device.", kMessageMax);
  return text;
}

std::string WithAnswer(std::string_view prefix, std::string_view answer) {
  return Truncate(std::string(prefix) + std::string(answer), kMessageMax);
}
}  // namespace tarvex::modem
