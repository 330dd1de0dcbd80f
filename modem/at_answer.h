// Rules for reading a modem's answers to AT commands (3GPP TS 27.007 and
// 27.005 result codes and information responses). They take the text the
// response reader collected and never look past its end.
#pragma once
#include <string_view>

namespace tarvex::modem {
// A final OK: "OK" right after a carriage return or line feed. An "OK" at the
// very start of the text does not count (it is then not a line of its own
// that we saw begin).
bool IsOk(std::string_view answer);
// The response reader stops as soon as the text holds a final OK or "ERROR"
// anywhere (case-sensitive).
bool EndsResponse(std::string_view answer);

// "+CFUN:" followed (after spaces) by a parenthesised list and then (after
// spaces) a comma: the modem takes a second parameter, the reset flag.
bool AnnouncesResetFlag(std::string_view cfunTestAnswer);
// An answer to "AT+CFUN?" that holds "+CFUN:" whose first value (after
// spaces) is not "1".
bool RadioIsOff(std::string_view cfunQueryAnswer);

enum class Operator {
  NoAnswer,    // no "+COPS:" in the answer
  Registered,  // a comma follows the mode: an operator is named
  Searching,   // a mode only
};
Operator OperatorState(std::string_view copsQueryAnswer);
}  // namespace tarvex::modem
