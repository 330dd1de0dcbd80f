#include "monitor/alert_settings.h"

#include <cstdint>

#include "base/text.h"
#include "base/yesno.h"

namespace tarvex {
namespace {
// A decimal number with blanks around it, or nothing when it is not one or
// exceeds `max`.
std::optional<unsigned long> Decimal(std::string_view text, unsigned long max) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
    if (value > max) return std::nullopt;
  }
  return value;
}

std::optional<std::string> TextOrRemove(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Alert kinds are stored only when switched off.
std::optional<std::string> OffAsNo(bool on) {
  if (on) return std::nullopt;
  return std::string("No");
}
}  // namespace

unsigned SmtpPortFromText(std::string_view text) {
  std::optional<unsigned long> n = Decimal(text, 65535);
  return n && *n != 0 ? unsigned(*n) : kDefaultSmtpPort;
}

unsigned long ThresholdFromText(std::string_view text) { return Decimal(text, UINT32_MAX).value_or(0); }

AlertSettings ReadAlertSettings(const std::function<std::string(const char* key)>& get) {
  AlertSettings s;
  s.recipients = Truncate(get("AlertEMailRecip"), kAlertValueBuffer - 1);
  s.enabled = !s.recipients.empty();
  s.sender = Truncate(get("AlertEMailSender"), kAlertValueBuffer - 1);
  s.server = Truncate(get("AlertEMailSMTPServer"), kAlertValueBuffer - 1);
  s.port = SmtpPortFromText(get("AlertEMailSMTPPort"));
  s.ssl = IsYes(get("AlertEMailSMTPUseSSL"));
  s.user = Truncate(get("AlertEMailSMTPUser"), kAlertValueBuffer - 1);
  s.password = Truncate(get("AlertEMailSMTPPass"), kAlertValueBuffer - 1);
  // the alert kinds are on unless switched off
  std::string info = get("AlertEMailSendInfo"), warning = get("AlertEMailSendWarning"), error = get("AlertEMailSendError");
  s.info = info.empty() || IsYes(info);
  s.warning = warning.empty() || IsYes(warning);
  s.error = error.empty() || IsYes(error);
  s.queueThreshold = ThresholdFromText(get("AlertEMailQueueSize"));
  s.queueAlert = s.queueThreshold != 0;
  return s;
}

std::vector<AlertKeyWrite> AlertSettingsWrites(const AlertSettings& s) {
  std::vector<AlertKeyWrite> w;
  w.push_back({"AlertEMailRecip", s.enabled ? TextOrRemove(s.recipients) : std::nullopt});
  w.push_back({"AlertEMailSender", TextOrRemove(s.sender)});
  w.push_back({"AlertEMailSMTPServer", TextOrRemove(s.server)});
  std::optional<std::string> port;
  if (!s.server.empty()) port = StrFormat("%u", s.port == 0 ? kDefaultSmtpPort : s.port);
  w.push_back({"AlertEMailSMTPPort", port});
  w.push_back({"AlertEMailSMTPUseSSL", s.ssl ? std::optional<std::string>("Yes") : std::nullopt});
  w.push_back({"AlertEMailSMTPUser", TextOrRemove(s.user)});
  w.push_back({"AlertEMailSMTPPass", TextOrRemove(s.password)});
  w.push_back({"AlertEMailSendInfo", OffAsNo(s.info)});
  w.push_back({"AlertEMailSendWarning", OffAsNo(s.warning)});
  w.push_back({"AlertEMailSendError", OffAsNo(s.error)});
  std::optional<std::string> queue;
  if (s.queueAlert && s.queueThreshold != 0) queue = StrFormat("%lu", s.queueThreshold);
  w.push_back({"AlertEMailQueueSize", queue});
  return w;
}
}  // namespace tarvex
