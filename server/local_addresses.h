// Name resolution for the Web page: the local host's addresses and the first
// address of a host name (IPv4, Windows Sockets).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarvex {
// Every address of the local host name, at most `max`; none when the name
// does not resolve.
std::vector<std::string> LocalHostAddresses(size_t max);
// The first address a host name resolves to, dotted.
std::optional<std::string> ResolveHostName(const std::string& name);
}  // namespace tarvex
