// Whether deleting a folder would take the program's own folder with it,
// asked of the disk: the same folder may be spelled in many ways (8.3 names,
// a trailing backslash, letter case, "..", a path through a link).
#pragma once
#include <string>

namespace tarvex {
// True when `programDir` is `folder` or lies inside it, by full long path or
// by file identity of `folder` and each folder on the way up from `programDir`.
bool FolderHoldsProgramDir(const std::string& folder, const std::string& programDir);
}  // namespace tarvex
