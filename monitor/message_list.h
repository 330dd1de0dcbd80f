// The one list mechanism of the message viewers (template DIALOG_SMSQ): an
// owner-data list over a process-wide array of list entries per viewer,
// sorted by a column, refreshed every minute, with View and Delete. A viewer
// is a description of its differences; the dialog procedure is shared.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {
constexpr uint32_t kMaxListEntries = 100000;

// One scan's result: up to kMaxListEntries entries in an array allocated for
// one more, and the number of files found (listed or not).
struct MessageArray {
  char** entries = nullptr;
  uint32_t count = 0;
  uint32_t files = 0;
  bool Allocate();
  void Free();  // the entries and the array
  bool Full() const { return count >= kMaxListEntries; }
  void Add(char* entry) {
    if (entry && !Full()) entries[count++] = entry;
  }
};

// What a viewer keeps for the life of the process.
struct ViewerState {
  MessageArray array;
  int8_t sortKey;  // column 1..n ascending, its negative descending
  CRITICAL_SECTION lock;
  bool lockCreated = false;
  char text[500] = {};  // the cell text handed to the list
  explicit ViewerState(int8_t initialSortKey) : sortKey(initialSortKey) {}
};

struct ViewerDescription {
  const char* caption;
  std::vector<const char*> columns;  // the last one is as wide as the list
  const char* summaryPrefix;
  const char* noneWord;
  ViewerState* state;
  std::string (*baseDir)();  // ending in a backslash
  void (*scan)(const std::string& baseDir, MessageArray& into);
  void (*view)(HWND dialog, const std::string& baseDir, const std::string& relativePath);
  void (*remove)(const std::string& baseDir, const std::string& relativePath);
};

// Opens the list dialog modally: 1 for Close, 0 for Escape.
INT_PTR OpenMessageList(HWND owner, const ViewerDescription& viewer);
INT_PTR CALLBACK MessageListDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// The refresh timer's id and period.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 60000;
}  // namespace tarvex
