// What the recursive delete of a directory does with one entry it lists.
#pragma once
#include <string_view>

namespace tarvex {
enum class TreeEntryAction {
  DeleteFile,     // a file, or a link to a file: the link itself goes
  Descend,        // a real subdirectory: empty it, then remove it
  RemoveLink,     // a junction or directory link: remove the link, never what it points to
  Skip,           // "." and "..", and subdirectories named with a leading dot
};

TreeEntryAction ClassifyTreeEntry(std::string_view name, bool isDirectory, bool isReparsePoint);
}  // namespace tarvex
