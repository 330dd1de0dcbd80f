// What the Status page shows, from what it has read: the connection summary
// and detail, the two service state texts, the queue value and its alert, the
// SMPP clients line. The page only reads files, blocks and keys and writes
// the texts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex::monitor {
inline constexpr size_t kDetailMax = 1023;
inline constexpr const char* kServiceActive = "Service is Active";

// One detail line of a connection with an error: the route name, then
// " (" list value ")" when the two differ, then " : ", the error and "\r\n".
std::string ConnectionErrorLine(std::string_view routeName, std::string_view listValue, std::string_view error);
// "MMSC Route " name " : " error "\r\n".
std::string MmscRouteErrorLine(std::string_view routeName, std::string_view error);
// The route directories under VASPOUT\ whose names begin with "." are not routes.
bool IsMmscRouteDirectory(std::string_view name);

struct ConnectionSummary {
  std::string summary;
  std::string detail;
  bool error = false;  // the connection-error display flag
};
// From the lines appended while the gateway service is active; `active`
// false gives "Service is NOT active" (and the flag set).
ConnectionSummary SummarizeConnections(bool active, std::string_view lines);

// The state texts of the two service rows. Port bytes are read from the
// service's status block only while it is active; a block that cannot be
// opened reads as zeros.
std::string GatewayStateText(bool installed, bool active, uint8_t webPortInUse, uint8_t smppPortInUse);
std::string MmscStateText(bool installed, bool active, uint8_t httpPortInUse, uint8_t smtpPortInUse);
// Every state text but "Service is Active" is shown red.
inline bool StateIsError(std::string_view text) { return text != kServiceActive; }

// AlertEMailQueueSize as the page reads it: the leading decimal number;
// anything else (empty, text, a minus sign) is 0, which never alerts.
unsigned long ParseQueueAlertSize(std::string_view setting);
// Red when the alert size is set and the queue holds more than it.
bool QueueAlert(unsigned long alertSize, long queued);
// The queue value: "Empty" for 0, else decimal.
std::string QueueText(long queued);

// The file types offered by "View Log Files", in order; the first is selected.
struct LogFilter {
  const char* name;
  const char* pattern;
};
inline constexpr LogFilter kLogFilters[] = {
    {"TarvexSMS Log Files", "*.log"},   {"SMS Out Log Files", "smsout*.log"}, {"SMS In Files", "smsin*.log"},
    {"SMS Submit Log Files", "smsweb*.log"}, {"MMSC Log Files", "mmsc*.log"},   {"Debug Logs", "*debug.log"},
    {"All Files", "*.*"},
};
// The filters as the open-file dialog takes them: name, NUL, pattern, NUL,
// ..., and a closing NUL.
std::string OpenFileFilterText();
}  // namespace tarvex::monitor
