#include "modem/at_channel.h"

#include "modem/at_answer.h"

namespace tarvex::modem {
namespace {
constexpr unsigned kResetReadS = 10;

bool Accepted(AtChannel& modem, std::string_view command) {
  return modem.Send(command) && IsOk(modem.Read(kResetReadS));
}
}  // namespace

void HangUp(AtChannel& modem) {
  // Without the guard times of the escape: many modems take it anyway, and a
  // modem in command mode simply answers ATH0.
  modem.Send("+++ATH0\r");
  modem.Read(1);
}

bool AnswersAtThisSpeed(AtChannel& modem) {
  modem.Send("\r");
  modem.Read(1);
  if (!modem.Send("ATE0V1\r")) return false;
  return IsOk(modem.Read(5));
}

bool ResetModem(AtChannel& modem) {
  if (modem.Send("AT+CFUN=?\r")) {
    std::string answer = modem.Read(kResetReadS);
    if (IsOk(answer) && AnnouncesResetFlag(answer) && Accepted(modem, "AT+CFUN=1,1\r")) return true;
  }
  if (Accepted(modem, "AT*E2RESET=?\r") && Accepted(modem, "AT*E2RESET\r")) return true;
  if (Accepted(modem, "AT!RESET\r")) return true;
  return Accepted(modem, "AT+CFUN=1\r");
}
}  // namespace tarvex::modem
