// The IP-modem scripts are typed into PELDOR.INI by hand, where a line break
// can only be written as backslash-r or backslash-n.
#pragma once
#include <string>

namespace tarvex::modem {
// Every backslash-r becomes a carriage return, then every backslash-n a line
// feed, in place.
void UnescapeCrLf(std::string& text);
}  // namespace tarvex::modem
