// Reversible scrambling of passwords stored in INI files.
#pragma once
#include <string>
#include <string_view>

namespace tarvex {
inline constexpr size_t kScrambleMaxPlain = 499;   // longer texts are cut
inline constexpr size_t kUnscrambleMaxBytes = 500;

// Two letters per byte: "A".."P" for the high half, "K".."Z" for the low one.
std::string Scramble(std::string_view key, std::string_view plain);
std::string Unscramble(std::string_view key, std::string_view stored);
}  // namespace tarvex
