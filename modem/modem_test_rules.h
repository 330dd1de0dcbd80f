// The modem test after the modem is open: SIM PIN, initialisation, SMS
// service, message format and a probe of the send command. The caller opens
// and closes the modem; everything it shows goes through TestReport.
#pragma once
#include <string>
#include <string_view>

#include "modem/at_channel.h"

namespace tarvex::modem {
class TestReport {
 public:
  virtual ~TestReport() = default;
  // One message box: an error (failure) or the information of success.
  virtual void Show(const std::string& text, bool success) = 0;
};

// True only when "Modem successfully tested!" was shown. The PIN is sent to
// the modem and never shown.
bool RunModemTest(AtChannel& modem, std::string_view pin, TestReport& report);

// Every occurrence of the PIN masked with "*".
std::string HidePin(std::string text, std::string_view pin);

// True only when the radio was off and "AT+CFUN=1" switched it on.
bool EnsureRadioOn(AtChannel& modem);
// True when an operator is registered and the message storage answers.
bool WaitForNetwork(AtChannel& modem);
}  // namespace tarvex::modem
