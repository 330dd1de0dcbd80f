// One open modem as the AT dialogues see it, so that the dialogues run the
// same over a serial port, a TAPI data-modem handle, a telnet socket or a
// scripted modem in a native test.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex::modem {
class AtChannel {
 public:
  virtual ~AtChannel() = default;
  // False only when the write failed at once.
  virtual bool Send(std::string_view bytes) = 0;
  // What the modem answered within `seconds` (at most 499 bytes); empty
  // when nothing came.
  virtual std::string Read(unsigned seconds) = 0;
  // A pause between commands (through the clock seam).
  virtual void Pause(uint32_t ms) = 0;
};

// Drops the modem's line ("+++ATH0\r" as one write), reading 1 s.
void HangUp(AtChannel& modem);
// "\r" (answer ignored), then "ATE0V1\r" answered with OK within 5 s.
bool AnswersAtThisSpeed(AtChannel& modem);
// The reset commands in turn until one is accepted.
bool ResetModem(AtChannel& modem);
}  // namespace tarvex::modem
