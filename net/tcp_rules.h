// Host-text rules of the TCP connect routine: the "#n" suffix that keeps
// connection names unique, the dotted IPv4 form, and the order in which the
// addresses of a resolved name are tried.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
// Longest host text the connect routine looks at.
inline constexpr size_t kConnectHostMax = 249;

// The host to connect to: at most kConnectHostMax characters, cut at the
// first "#" when only decimal digits (or nothing) follow it, so "smsc1#2"
// names smsc1 while "a#b" stays as it is.
std::string ConnectHost(std::string_view hostText);

// Trailing characters with codes up to 32 removed (what a name lookup gets).
std::string TrimTrailingControls(std::string_view host);

// When `host` is a dotted IPv4 address (digits and up to three dots, each
// number 0..255, missing numbers 0, leading spaces and trailing controls
// ignored), its four numbers joined by dots: "010.1.1.1" -> "10.1.1.1",
// "1.2" -> "1.2.0.0", "" -> "0.0.0.0". Otherwise nothing.
std::optional<std::string> DottedAddress(std::string_view host);

// Indices 0..count-1 in the order the connect attempts go: from
// seed % count on, wrapping from the last to the first.
std::vector<size_t> AttemptOrder(size_t count, uint64_t seed);
}  // namespace tarvex
