#include "modem/modem_test_rules.h"

#include "base/text.h"
#include "modem/at_answer.h"
#include "modem/device_name.h"

namespace tarvex::modem {
namespace {
constexpr unsigned kLongReadS = 30;
constexpr unsigned kShortReadS = 5;
constexpr unsigned kStatusReadS = 10;
constexpr int kCsmsAttempts = 8;
constexpr int kOperatorQueries = 18;
constexpr int kStorageQueries = 10;

// A modem that still echoes (one opened through TAPI gets no ATE0) would put
// the PIN into an answer we show.
class PinHiding : public TestReport {
 public:
  PinHiding(std::string_view pin, TestReport& inner) : pin_(pin), inner_(inner) {}
  void Show(const std::string& text, bool success) override { inner_.Show(HidePin(text, pin_), success); }

 private:
  std::string_view pin_;
  TestReport& inner_;
};

bool HasError(std::string_view answer) { return answer.find("ERROR") != std::string_view::npos; }

// The PIN step; false after "Invalid PIN" was shown.
bool UnlockSim(AtChannel& modem, std::string_view pin, TestReport& report) {
  modem.Send("AT+CPIN?\r");
  if (FindNoCase(modem.Read(kShortReadS), "READY") != std::string::npos) return true;
  if (!modem.Send("AT+CPIN=\"" + std::string(pin) + "\"\r")) return true;
  std::string answer = modem.Read(kLongReadS);
  if (!IsOk(answer)) {
    report.Show(WithAnswer("Invalid PIN --\r\n\r\n", answer), false);
    return false;
  }
  modem.Send("AT+CPIN?\r");
  modem.Read(25);
  return true;
}

struct InitTexts {
  const char* sendFailed;
  const char* nothingRead;
  const char* notOk;
};

bool Initialise(AtChannel& modem, const InitTexts& t, TestReport& report) {
  if (!modem.Send("ATE0V1\r")) {
    report.Show(t.sendFailed, false);
    return false;
  }
  std::string answer = modem.Read(kLongReadS);
  if (answer.empty()) {
    report.Show(t.nothingRead, false);
    return false;
  }
  if (!IsOk(answer)) {
    report.Show(WithAnswer(t.notOk, answer), false);
    return false;
  }
  return true;
}

enum class Step { Accepted, Refused, Failed };

Step SmsService(AtChannel& modem, std::string_view command, TestReport& report) {
  if (!modem.Send(command)) {
    report.Show("Unable to send SMS initialization command to modem", false);
    return Step::Failed;
  }
  std::string answer = modem.Read(kLongReadS);
  if (answer.empty()) {
    report.Show("Error waiting for SMS initialization response from modem", false);
    return Step::Failed;
  }
  return IsOk(answer) ? Step::Accepted : Step::Refused;
}

// One attempt after the radio was switched on; true when the service was taken.
bool SmsServiceAttempt(AtChannel& modem) {
  for (std::string_view command : {"AT+CSMS=0\r", "AT+CSMS=128\r"}) {
    if (!modem.Send(command)) return false;
    std::string answer = modem.Read(kLongReadS);
    if (answer.empty()) return false;
    if (IsOk(answer)) return true;
  }
  if (!modem.Send("AT+CSMS?\r")) return false;
  std::string answer = modem.Read(kLongReadS);
  return IsOk(answer) && FindNoCase(answer, "+CSMS:") != std::string::npos;
}

// PDU mode when the modem takes it, else text mode; Failed ends the test.
Step MessageFormat(AtChannel& modem, TestReport& report) {
  if (!modem.Send("AT+CMGF=0\r")) {
    report.Show("Unable to send SMS PDU mode initialization command to modem", false);
    return Step::Failed;
  }
  std::string answer = modem.Read(kLongReadS);
  if (answer.empty()) {
    report.Show("Error waiting for SMS PDU mode initialization response from modem", false);
    return Step::Failed;
  }
  if (IsOk(answer)) return Step::Accepted;
  // Text mode is judged by the send probe only.
  if (!modem.Send("AT+CMGF=1\r"))
    report.Show("Unable to send SMS text mode initialization command to modem", false);
  else if (modem.Read(kLongReadS).empty())
    report.Show("Error waiting for SMS text mode initialization response from modem", false);
  return Step::Refused;
}
}  // namespace

bool EnsureRadioOn(AtChannel& modem) {
  if (!modem.Send("AT+CFUN?\r")) return false;
  std::string answer = modem.Read(kStatusReadS);
  if (answer.empty() || !RadioIsOff(answer)) return false;
  if (!modem.Send("AT+CFUN=1\r")) return false;
  return IsOk(modem.Read(kStatusReadS));
}

bool WaitForNetwork(AtChannel& modem) {
  EnsureRadioOn(modem);
  for (int attempt = 0; attempt < kOperatorQueries; ++attempt) {
    if (!modem.Send("AT+COPS?\r")) return false;
    std::string answer = modem.Read(kStatusReadS);
    if (answer.empty()) return false;
    switch (OperatorState(answer)) {
      case Operator::NoAnswer:
        continue;
      case Operator::Searching:
        modem.Pause(5000);
        continue;
      case Operator::Registered:
        for (int query = 0; query < kStorageQueries; ++query) {
          if (query > 0) modem.Pause(2000);
          if (!modem.Send("AT+CPMS?\r")) return false;
          std::string storage = modem.Read(kStatusReadS);
          if (storage.empty()) return false;
          if (storage.find("+CMS ERROR") == std::string::npos) return true;
        }
        return false;
    }
  }
  return false;
}

std::string HidePin(std::string text, std::string_view pin) {
  if (pin.empty()) return text;
  for (size_t p = 0; (p = text.find(pin, p)) != std::string::npos; p += pin.size())
    text.replace(p, pin.size(), pin.size(), '*');
  return text;
}

bool RunModemTest(AtChannel& modem, std::string_view pin, TestReport& shown) {
  PinHiding report(pin, shown);
  if (EnsureRadioOn(modem)) WaitForNetwork(modem);
  if (!pin.empty() && !UnlockSim(modem, pin, report)) return false;

  if (!Initialise(modem,
                  {"Unable to send initialization command to modem", "Error waiting for initialization response from modem",
                   "Error initializing modem --\r\n\r\n"},
                  report))
    return false;
  if (!Initialise(modem,
                  {"Unable to send initial command to modem", "Error waiting for initial response from modem",
                   "Error initialising modem --\r\n\r\n"},
                  report))
    return false;

  Step service = SmsService(modem, "AT+CSMS=0\r", report);
  if (service == Step::Refused) service = SmsService(modem, "AT+CSMS=128\r", report);
  if (service == Step::Failed) return false;
  if (service == Step::Refused && EnsureRadioOn(modem)) {
    // A modem whose radio was off may need the network before it offers the
    // SMS service; one that refuses every attempt is still tested further.
    WaitForNetwork(modem);
    for (int attempt = 0; attempt < kCsmsAttempts; ++attempt) {
      modem.Pause(5000);
      if (SmsServiceAttempt(modem)) break;
    }
  }

  Step format = MessageFormat(modem, report);
  if (format == Step::Failed) return false;
  bool pdu = format == Step::Accepted;

  if (!modem.Send(pdu ? "AT+CMGS=86\r" : "AT+CMGS=\"123456789\"\r")) {
    report.Show("Unable to send SMS message command to modem", false);
    return false;
  }
  std::string answer = modem.Read(kShortReadS);
  if (!answer.empty() && (IsOk(answer) || HasError(answer))) {
    report.Show(pdu ? "Modem does not properly support command for sending SMS (AT+CMGS - PDU mode)"
                    : "Modem does not properly support command for sending SMS (AT+CMGS - text mode)",
                false);
    return false;
  }
  // A working modem waits at its prompt: leave it without sending anything.
  modem.Send("\x1b");
  modem.Pause(100);
  modem.Send("\r");
  modem.Pause(100);
  modem.Send("AT\r");
  modem.Read(kShortReadS);
  report.Show("Modem successfully tested!", true);
  return true;
}
}  // namespace tarvex::modem
