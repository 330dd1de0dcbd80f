// Where php-cgi.exe is looked for: the PHPRC directory, then each directory
// of PATH in order.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {
inline constexpr char kPhpCgiMissing[] =
    "PHP support not available, unable to locate php-cgi.exe via PHPRC or PATH environmental variable";

// The first candidate for which `exists` answers true, or nothing. PATH
// directories are split at ";", their leading spaces removed; empty ones are
// skipped (they would name php-cgi.exe in the current directory).
std::optional<std::string> FindPhpCgi(std::string_view phprc, std::string_view path,
                                      const std::function<bool(const std::string&)>& exists);


// The host part of the local PHP address: the gateway's web server answers
// on localhost at WebPort (8800 when absent); port 80 and a switched-off
// listener (0 or empty) name no port.
std::string PhpLocalHost(bool webPortPresent, std::string_view webPort);
}  // namespace tarvex
