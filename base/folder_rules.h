// Whether two spellings of folders name the same place, by their text:
// separators, trailing backslashes and letter case do not count. The caller
// gives full long paths (see same_folder.h for the disk's own answer).
#pragma once
#include <string>
#include <string_view>

namespace tarvex {
// "C:/A\\b\\" -> "C:\\A\\B": one kind of separator, no trailing one, upper case.
std::string FolderKey(std::string_view path);
// True when `inner` is `outer` or lies inside it.
bool FolderIsOrIsInside(std::string_view inner, std::string_view outer);
}  // namespace tarvex
