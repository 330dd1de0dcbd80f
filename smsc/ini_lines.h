// Lines of a private-profile file that the profile functions do not treat
// as keys: comments (";" first) and lines without "=". Reading a section
// skips or mangles them and a whole-section write drops them, so a section
// holding any is only ever edited key by key.
#pragma once
#include <string_view>

namespace tarvex::smsc {
// True when `section` (name without case) holds such a line in the file
// text, and also when the text is in a form this scan does not read (a
// byte-order mark or zero bytes): then nothing is lost by assuming so.
bool SectionHasLooseLines(std::string_view fileText, std::string_view section);
}  // namespace tarvex::smsc
