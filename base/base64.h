// Standard base64 with "=" padding and no line breaks (the SMTP login of the
// e-mail alert test).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex {
std::string Base64Encode(std::string_view bytes);
// Room the C form needs for an input of n bytes: four characters per three
// bytes, rounded up, plus the terminating zero.
inline constexpr size_t Base64BufferSize(size_t n) { return (n + 2) / 3 * 4 + 1; }
// Encodes the zero-terminated `text` into `out`, which holds at least
// Base64BufferSize(strlen(text)) characters; the result is zero-terminated.
void Base64Encode(const char* text, char* out);
}  // namespace tarvex
