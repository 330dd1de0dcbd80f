// Minimal DER writer for the certificate sign request: just the types a
// subject name and a CertificationRequestInfo need.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::der {
using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kInteger = 0x02;
inline constexpr uint8_t kOid = 0x06;
inline constexpr uint8_t kUtf8String = 0x0C;
inline constexpr uint8_t kPrintableString = 0x13;
inline constexpr uint8_t kIa5String = 0x16;
inline constexpr uint8_t kSequence = 0x30;
inline constexpr uint8_t kSet = 0x31;
inline constexpr uint8_t kContext0Constructed = 0xA0;

// Tag, definite length (short or long form) and contents.
Bytes Tlv(uint8_t tag, const Bytes& contents);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes SmallInteger(uint8_t value);
// Dotted text ("2.5.4.3") to an OBJECT IDENTIFIER; empty on malformed text.
Bytes Oid(std::string_view dotted);
Bytes String(uint8_t tag, std::string_view text);
// PrintableString when every character is allowed there, else UTF8String.
Bytes DirectoryString(std::string_view text);
bool IsPrintableString(std::string_view text);
}  // namespace tarvex::der
