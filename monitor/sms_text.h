// Text of received SMS messages: the data coding scheme classes (3GPP TS
// 23.038), hexadecimal UCS-2 to UTF-8, and the lenient UTF-8 reading that
// feeds the conversion to the ANSI code page.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex {
enum class DcsClass { Gsm7, Ucs2, Other };
DcsClass ClassifyDcs(uint8_t dcs);

// Groups of up to four hex digits, each one 16-bit value written as UTF-8
// by itself (surrogate halves become two three-byte sequences). Reading
// stops at the first non-hex character; a value of 0 ends the text. The
// result is never longer than the hex text.
std::string Ucs2HexToUtf8(std::string_view hex);

// At most this many 16-bit values come out of the UTF-8 reading.
constexpr size_t kMaxTextUnits = 8192;
// The Text column's text in the ANSI code page, terminating zero included.
constexpr size_t kMaxAnsiText = 7168;

// UTF-8 to 16-bit values the forgiving way: the lead byte alone decides the
// length (up to six bytes), a stray continuation byte stands for itself,
// only the low 16 bits of a value count, a sequence cut short by the end of
// the text gives 0, and every 0 becomes '-'.
std::u16string Utf8ToUnits(std::string_view utf8);

// The message text before the ANSI conversion: GSM 7-bit binary data
// through `gsm7` (the account library's decoder, which works in place on the
// data and never makes it longer), UCS-2 binary data from hex, anything else
// unchanged.
using Gsm7Decoder = std::function<std::string(const std::string& udh, const std::string& data)>;
std::string DecodeMessageText(bool binary, uint8_t dcs, const std::string& udh, const std::string& data,
                              const Gsm7Decoder& gsm7);
}  // namespace tarvex
