// The character sets of the registry's MIME database
// (HKEY_CLASSES_ROOT\MIME\Database\Charset): the subkeys that name an
// alias or a code page, in enumeration order. An unreadable key gives an
// empty list.
#pragma once
#include <string>
#include <vector>

namespace tarvex::smsc {
std::vector<std::string> RegistryCharsets();
}  // namespace tarvex::smsc
