#include "monitor/status_texts.h"

#include <limits>

namespace tarvex::monitor {
std::string ConnectionErrorLine(std::string_view routeName, std::string_view listValue, std::string_view error) {
  std::string line(routeName);
  if (routeName != listValue) {
    line += " (";
    line += listValue;
    line += ")";
  }
  line += " : ";
  line += error;
  line += "\r\n";
  return line;
}

std::string MmscRouteErrorLine(std::string_view routeName, std::string_view error) {
  std::string line = "MMSC Route ";
  line += routeName;
  line += " : ";
  line += error;
  line += "\r\n";
  return line;
}

bool IsMmscRouteDirectory(std::string_view name) { return !name.empty() && name.front() != '.'; }

ConnectionSummary SummarizeConnections(bool active, std::string_view lines) {
  if (!active) return {"Service is NOT active", "", true};
  if (lines.empty()) return {"All Connections OK", "", false};
  return {"ERROR", std::string(lines.substr(0, kDetailMax)), true};
}

std::string GatewayStateText(bool installed, bool active, uint8_t webPortInUse, uint8_t smppPortInUse) {
  if (!installed) return "Service is NOT Installed";
  if (!active) return "Service is NOT Active";
  if (webPortInUse) return "ERROR:  Web Port already in use";
  if (smppPortInUse) return "ERROR:  SMPP Server Port already in use";
  return kServiceActive;
}

std::string MmscStateText(bool installed, bool active, uint8_t httpPortInUse, uint8_t smtpPortInUse) {
  if (!installed) return "Service is NOT Installed";
  if (!active) return "Service is NOT Active";
  if (httpPortInUse) return "ERROR:  HTTP Port already in use";
  if (smtpPortInUse) return "ERROR:  SMTP Port already in use";
  return kServiceActive;
}

unsigned long ParseQueueAlertSize(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  unsigned long v = 0;
  constexpr unsigned long kMax = std::numeric_limits<unsigned long>::max();
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    unsigned digit = unsigned(s[i] - '0');
    v = v > (kMax - digit) / 10 ? kMax : v * 10 + digit;  // a huge number saturates, never wraps to small
  }
  return v;
}

bool QueueAlert(unsigned long alertSize, long queued) {
  return alertSize != 0 && queued > 0 && alertSize < static_cast<unsigned long>(queued);
}

std::string QueueText(long queued) { return queued <= 0 ? "Empty" : std::to_string(queued); }

std::string OpenFileFilterText() {
  std::string text;
  for (const LogFilter& f : kLogFilters) {
    text += f.name;
    text += '\0';
    text += f.pattern;
    text += '\0';
  }
  text += '\0';
  return text;
}
}  // namespace tarvex::monitor
