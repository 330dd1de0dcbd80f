// Files that only the system and their creator may open.
#pragma once
#include <string>
#include <vector>

namespace tarvex::tls {
// Replaces `path` with `data` under a protected DACL: full access for
// SYSTEM (the gateway service) and the current user, nothing inherited.
bool WriteRestrictedFile(const std::string& path, const std::vector<unsigned char>& data);
bool WriteWholeFile(const std::string& path, const std::string& data);
}  // namespace tarvex::tls
