// Small text helpers shared by the core (case-insensitive compare, trailing
// separators, bounded copies).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvex {
char AsciiUpper(char c);
char AsciiLower(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 like stricmp, ASCII letters folded.
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Position of needle in hay ignoring case, or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle);
std::string ToUpper(std::string_view s);
// Appends a backslash unless the text already ends in one (or is empty when
// allowEmpty is set).
std::string WithBackslash(std::string_view dir);
// Appends a backslash unless the text ends in a backslash or slash.
std::string WithSeparator(std::string_view dir);
// Keeps at most max characters: the visible limits of fields ("up to N").
std::string Truncate(std::string_view s, size_t max);
// Copies into a fixed C buffer of size n (n >= 1), always terminated.
void CopyToBuffer(char* dst, size_t n, std::string_view src);
}  // namespace tarvex

namespace tarvex {
// printf-style formatting into a std::string (the program's message texts
// carry %s, %u and %lu).
std::string StrFormat(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
}  // namespace tarvex
