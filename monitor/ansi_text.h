// The received SMS text as the list shows it: UTF-8 read the forgiving way
// and converted to the system's ANSI code page (characters it lacks become
// its default character).
#pragma once
#include <string>

namespace tarvex {
// At most kMaxAnsiText - 1 bytes. A text that does not fit keeps as many
// whole characters as fit, and never anything of another message.
std::string Utf8ToAnsiText(const std::string& utf8);
}  // namespace tarvex
