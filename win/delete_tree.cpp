#include "win/delete_tree.h"

#include <windows.h>

#include "base/text.h"
#include "base/tree_entry.h"

namespace tarvex {
void DeleteDirectoryTree(const std::string& path) {
  if (path.empty()) return;
  std::string dir = path;
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  // The directory named may itself be a link: only the link goes.
  DWORD attributes = GetFileAttributesA(dir.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    RemoveDirectoryA(dir.c_str());
    return;
  }
  std::string base = WithBackslash(path);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((base + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string entry = base + fd.cFileName;
      switch (ClassifyTreeEntry(fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
        case TreeEntryAction::DeleteFile:
          DeleteFileA(entry.c_str());
          break;
        case TreeEntryAction::Descend:
          DeleteDirectoryTree(entry);
          break;
        case TreeEntryAction::RemoveLink:
          RemoveDirectoryA(entry.c_str());
          break;
        case TreeEntryAction::Skip:
          break;
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}
}  // namespace tarvex
