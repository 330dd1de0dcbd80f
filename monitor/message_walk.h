// Walks the message directories: files of one pattern in a base directory
// and in its first-level subdirectories, never deeper. The walk of the
// received-message directories also removes subdirectories that are empty
// and were last written more than 5 minutes ago.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
struct FoundMessageFile {
  std::string relativePath;  // "sub\name", or the name alone in the base directory
  std::string name;
  WIN32_FIND_DATAA find;
};

class MessageWalk {
 public:
  // `baseDir` ends in a backslash.
  MessageWalk(std::string baseDir, std::string pattern, bool removeOldEmptySubdirs);
  ~MessageWalk();
  MessageWalk(const MessageWalk&) = delete;
  MessageWalk& operator=(const MessageWalk&) = delete;

  bool Next(FoundMessageFile& out);  // false when no file is left
  void Close();

 private:
  bool NextDirectory();
  void FinishSubdirectory();

  std::string base_, pattern_;
  bool cleanUp_;
  HANDLE dirs_ = INVALID_HANDLE_VALUE;
  HANDLE files_ = INVALID_HANDLE_VALUE;
  bool baseDone_ = false;
  bool dirsDone_ = false;
  bool firstFile_ = false;
  std::string subdir_;
  WIN32_FIND_DATAA fileData_{};
};

// The local-time text of a find record's creation time.
std::string CreationTimeText(const WIN32_FIND_DATAA& find);

// The first bytes of a file (at most `limit`), opened for reading only,
// sharing reading and writing; false when it cannot be opened. A file that
// cannot be sized reads as empty. `bytes` keeps its memory between calls.
bool ReadMessageFileBytes(const std::string& path, size_t limit, std::string& bytes);
// Largest part of a message file that is read.
constexpr size_t kMessageFileReadLimit = 1 << 20;
}  // namespace tarvex
