#include "base/modem_share_rules.h"

#include <cstdint>
#include <cstdio>

namespace tarvex::modemshare {
namespace {
constexpr size_t kKeyMax = 160;  // kernel object names stay far below MAX_PATH

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// "COM12", "COM12:" or "\\.\COM12" (any case) -> "COM12"; else empty.
std::string SerialPort(const std::string& upper) {
  std::string_view s = upper;
  if (s.substr(0, 4) == "\\\\.\\") s.remove_prefix(4);
  if (s.substr(0, 3) != "COM") return {};
  s.remove_prefix(3);
  if (!s.empty() && s.back() == ':') s.remove_suffix(1);
  if (s.empty()) return {};
  for (char c : s)
    if (!Digit(c)) return {};
  size_t lead = 0;
  while (lead + 1 < s.size() && s[lead] == '0') ++lead;
  return "COM" + std::string(s.substr(lead));
}

uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}
}  // namespace

std::string ModemKey(std::string_view deviceName) {
  std::string_view name = deviceName.substr(0, deviceName.find('\t'));
  while (!name.empty() && (name.front() == ' ' || name.front() == '\r' || name.front() == '\n')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\n')) name.remove_suffix(1);
  std::string upper;
  for (char c : name) upper += Upper(c);
  std::string port = SerialPort(upper);
  if (!port.empty()) return port;
  std::string key;
  for (char c : upper) {
    unsigned char u = (unsigned char)c;
    key += (u < 0x20 || c == '\\' || c == '/') ? '_' : c;
  }
  if (key.size() > kKeyMax) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "#%08X", (unsigned)Fnv1a(upper));
    key = key.substr(0, kKeyMax - 9) + hash;
  }
  return key;
}

std::string LockObjectName(const std::string& key) { return "TarvexSMS.Modem." + key; }
std::string RequestObjectName(const std::string& key) { return "TarvexSMS.ModemRequest." + key; }
}  // namespace tarvex::modemshare
