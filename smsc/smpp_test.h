// The SMPP connection test: real binds through SMPPLINK.DLL, optionally over
// TLS, each on a new TCP session that is closed gracefully afterwards.
#pragma once
#include <windows.h>

#include <string>

#include "smsc/smpp_options.h"

namespace tarvex::smsc {
struct SmppTestSettings {
  std::string host;  // as in the connection name, "#n" included
  unsigned port = 0;
  int version = 0x34;
  std::string user, password, systemType;
  std::string addressRange, bindTon, bindNpi;
  bool ssl = false;
  SmppTestPlan plan;
  PortPair senderPorts, receiverPorts;
};

enum class SmppTestOutcome {
  Passed,         // every bind that ran was accepted
  SaveAnyway,     // a step failed and the user chose to save
  FocusHost,      // a step failed and the user chose to go back
  FocusAdvanced,  // a local port could not be bound and the user chose to go back
};

// Runs the binds of the plan under the wait cursor; every failure asks
// "Save connection?" (owner dlg).
SmppTestOutcome RunSmppTest(HWND dlg, const SmppTestSettings& s);
}  // namespace tarvex::smsc
