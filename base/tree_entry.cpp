#include "base/tree_entry.h"

namespace tarvex {
TreeEntryAction ClassifyTreeEntry(std::string_view name, bool isDirectory, bool isReparsePoint) {
  if (!isDirectory) return TreeEntryAction::DeleteFile;
  if (name.empty() || name.front() == '.') return TreeEntryAction::Skip;
  // Following a link would delete files that live outside the tree.
  return isReparsePoint ? TreeEntryAction::RemoveLink : TreeEntryAction::Descend;
}
}  // namespace tarvex
