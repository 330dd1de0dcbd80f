// GSM 7-bit default alphabet (3GPP TS 23.038) given as hexadecimal octets,
// decoded to UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::gsm7 {
// The septets packed in dataHex after the fill bits that a user data header
// of udhHex implies (the header hex may carry its length octet or not; data
// that repeats the header first has it skipped). The escape 0x1B selects the
// extension table.
std::string DecodeHex(std::string_view udhHex, std::string_view dataHex);

// Text cut to at most max bytes without splitting a UTF-8 character.
std::string CutUtf8(std::string text, size_t max);
}  // namespace tarvex::gsm7
