// Section IPRestrictions: the numbered Allowed%u and Blocked%u lists.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {
using SectionLines = std::vector<std::pair<std::string, std::string>>;

// Readers scan upward from 1 and stop after this many absent numbers.
inline constexpr unsigned kRestrictionGapLimit = 50;

// The values of prefix1, prefix2, ... (keys without regard to case) in
// number order, gaps of fewer than 50 absent numbers skipped over.
std::vector<std::string> ReadNumberedList(const SectionLines& section, std::string_view prefix);

// The section after an apply: every line that is not an Allowed<n> or
// Blocked<n> key is kept as it was; then the lists, numbered from 1 in list
// order. No old numbered key survives, wherever it stood.
SectionLines RewriteRestrictions(const SectionLines& section, const std::vector<std::string>& allowed,
                                 const std::vector<std::string>& blocked);
}  // namespace tarvex
