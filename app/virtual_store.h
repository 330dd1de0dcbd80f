// Where Windows keeps a per-user virtualised copy of the program-data
// directory when an unelevated program once wrote there.
#pragma once
#include <string>
#include <string_view>

namespace tarvex {
// The copy below the user's profile, or empty when the profile is unknown
// (empty, or the variable left unexpanded).
std::string VirtualStoreDir(std::string_view expandedUserProfile);
}  // namespace tarvex
