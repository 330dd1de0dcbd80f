// The SMSC character-set list of the SMPP server options and the two keys
// (section SMPP) each entry stands for.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace tarvex {
struct ServerCharset {
  const char* item;
  const char* charset;         // SMSCCharset; "" deletes the key
  const char* charsetDefault;  // SMSCCharsetDefault; "" deletes the key
};
inline constexpr std::array<ServerCharset, 5> kServerCharsets = {{
    {"Default", "", ""},
    {"IA5 (GSM)", "IA5", ""},
    {"iso-8859-1 (Latin)", "iso-8859-1", ""},
    {"iso-8859-1 as Default", "iso-8859-1", "Yes"},
    {"iso-8859-15 (Latin-9)", "iso-8859-15", ""},
}};

// The entry the stored keys select (case ignored); anything unknown is
// "Default" (index 0).
size_t ServerCharsetIndex(std::string_view charset, std::string_view charsetDefault);
}  // namespace tarvex
