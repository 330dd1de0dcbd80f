// Whole-file reads and the small file helpers the library shares.
#pragma once
#include <string>

namespace tarvex {
// The whole file, opened with every kind of sharing so writers are never
// blocked; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string* out);
}  // namespace tarvex
