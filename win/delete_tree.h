// Recursive delete of a directory; failures are ignored. Links inside the
// tree (junctions, symbolic links) are removed themselves and never followed.
#pragma once
#include <string>

namespace tarvex {
void DeleteDirectoryTree(const std::string& path);
}  // namespace tarvex
