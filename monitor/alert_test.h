// "Send Test E-Mail Message" of the alert dialog: the test alert over SMTP
// to the configured server, or, without a server, as files for the MMSC
// service. Reports its outcome in message boxes owned by `dlg`.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
struct AlertTestInput {
  std::string recipients;  // the field, comma-separated
  std::string sender;
  std::string server;  // empty: the MMSC path
  unsigned port = 25;
  bool ssl = false;
  std::string user, password;
};

void RunAlertTest(HWND dlg, const AlertTestInput& input);

// The MMSC service's outgoing directory under the program-data directory.
std::string MmscOutDir();
}  // namespace tarvex
