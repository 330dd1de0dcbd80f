// LocatePhpCgi: whether php-cgi.exe can be found through PHPRC or PATH.
#pragma once
#include <string>

namespace tarvex {
// True when php-cgi.exe is found; otherwise false with the message to show.
bool LocatePhpCgi(std::string* message);
}  // namespace tarvex
