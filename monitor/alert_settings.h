// The e-mail alert settings of section PELDOR: how they read and how the
// alert dialog writes them.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
inline constexpr unsigned kDefaultSmtpPort = 25;
// Values are read into buffers of this many characters.
inline constexpr size_t kAlertValueBuffer = 2048;

struct AlertSettings {
  bool enabled = false;  // alerts are on exactly when recipients are stored
  std::string recipients, sender, server;
  unsigned port = kDefaultSmtpPort;
  bool ssl = false;
  std::string user, password;
  bool info = true, warning = true, error = true;
  bool queueAlert = false;
  unsigned long queueThreshold = 0;
};

// A key of the settings and its reader: `get` gives the stored text of a
// key, "" when absent.
AlertSettings ReadAlertSettings(const std::function<std::string(const char* key)>& get);

// One key as OK leaves it: the text to write, or nothing to remove the key.
struct AlertKeyWrite {
  const char* key;
  std::optional<std::string> value;
};
std::vector<AlertKeyWrite> AlertSettingsWrites(const AlertSettings& s);

// The port of a field or a stored value: a decimal port number 1..65535
// (blanks around it allowed), otherwise 25.
unsigned SmtpPortFromText(std::string_view text);
// The threshold of a field or a stored value: a decimal number that fits in
// 32 bits, otherwise 0.
unsigned long ThresholdFromText(std::string_view text);
}  // namespace tarvex
