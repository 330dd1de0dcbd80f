#include "smsc/status_text.h"

#include "base/text.h"

namespace tarvex::smsc {
std::string QueueLine(long queued) {
  if (queued <= 0) return "Outbound Message Queue:  Empty";
  return StrFormat("Outbound Message Queue:  %lu message%s", (unsigned long)queued, queued > 1 ? "s" : "");
}

std::string ErrorListLine(std::string_view routeName, std::string_view connectionName, std::string_view error) {
  std::string line(routeName);
  if (!EqualsNoCase(routeName, connectionName)) {
    line += " (";
    line += connectionName;
    line += ")";
  }
  line += " : ";
  line += error;
  line += "\r\n";
  return line;
}
}  // namespace tarvex::smsc
