// Files as the program and its DLLs read them: opened with every sharing
// mode, since the services may be writing or replacing them at the time.
#pragma once
#include <cstddef>
#include <string>

namespace tarvex {
bool FileExists(const std::string& path);       // a file, not a folder
bool DirectoryExists(const std::string& path);
// Files (not folders) matching a wildcard pattern such as "C:\\Q\\*.REQ".
long CountFiles(const std::string& pattern);

// The whole file into *out; false when it cannot be opened or read in full,
// or is maxBytes or larger.
bool ReadWholeFile(const std::string& path, std::string* out, size_t maxBytes);
// At most maxBytes from the start, fewer when the file ends first; false
// (and *out empty) when the file cannot be opened.
bool ReadFileHead(const std::string& path, size_t maxBytes, std::string* out);
}  // namespace tarvex
