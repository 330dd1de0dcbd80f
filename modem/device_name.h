// Device names of modems and the names derived from them: which way a name is
// opened, the port kept for recovery, the "\\.\" form of a serial port, and
// the texts built around them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::modem {
inline constexpr size_t kPortNameMax = 99;   // saved port name
inline constexpr size_t kMessageMax = 499;   // message texts (500-byte buffers)
inline constexpr size_t kResponseMax = 499;  // one AT answer
inline constexpr size_t kPinMax = 19;
inline constexpr std::string_view kIpModemPrefix = "IPModem - ";

enum class DeviceForm {
  Direct,   // "COM", digits, ":" and nothing after it
  IpModem,  // "IPModem - " host ":" port
  Tapi,     // anything else: a TAPI line device's name
};
DeviceForm FormOf(std::string_view deviceName);

// The device name as the saved port name (cut at 99 characters).
std::string SavedPortName(std::string_view deviceName);
// The port name recovery opens: cut at 99 characters; a name that begins with
// "COM" (any case) and lacks the final ":" gets one.
std::string RecoveryPortName(std::string_view portName);
// The second try of a serial port: "\\.\" and the name without its last
// character (the colon). Empty for names that are not serial ports.
std::string DevicePathName(std::string_view portName);

// The line speeds tried on a direct open, fastest first.
const std::vector<uint32_t>& SpeedList();
// "baud=%u parity=N data=8 stop=1".
std::string DcbText(uint32_t rate);

// Recovery's speed search: hang-ups between the speeds.
struct SearchStep {
  bool hangUp;     // "+++ATH0\r" at the speed now set
  uint32_t rate;   // otherwise: try this speed
};
const std::vector<SearchStep>& RecoverySearch();

// "Unable to access modem at %s -- Error %X -- " and the system's text, and for
// error 5 the line about another application, all within 499 characters.
std::string AccessMessage(std::string_view port, uint32_t error, std::string_view systemText);
// A fixed text followed by a modem's answer, within 499 characters.
std::string WithAnswer(std::string_view prefix, std::string_view answer);
// "%X" of a Win32 or TAPI error code.
std::string HexCode(uint32_t code);
}  // namespace tarvex::modem
