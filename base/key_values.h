// The lines of one INI section in file order, as the private-profile readers
// give them and the section writer takes them.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tarvex {
using KeyValues = std::vector<std::pair<std::string, std::string>>;
}  // namespace tarvex
