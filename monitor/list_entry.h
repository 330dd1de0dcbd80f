// One message of a viewer's list: a heap block of consecutive zero-terminated
// strings (relative path, then the column texts) and one extra zero byte.
// The lists hold up to 100,000 of them, so a block carries nothing else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvex {
// A block holding the strings (each cut at its first zero byte); free it with
// FreeListEntry. Null when memory runs out.
char* NewListEntry(std::initializer_list<std::string_view> strings);
void FreeListEntry(char* entry);

// String `index` of a block (0 is the relative path). Empty strings are
// allowed, so the caller asks only for the strings it put in.
const char* ListEntryString(const char* entry, size_t index);

// The time column: "%04d-%02d-%02d %02d:%02d:%02d".
std::string FormatListTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                           unsigned second);

// The queue's status column: "Queued", or the retry count in a field of two
// and the last error when there is one.
std::string QueueStatusText(int32_t retryCount, std::string_view lastErrorInfo);

// The summary line: prefix, then "%u message%s" or the word for none.
std::string ViewerSummary(std::string_view prefix, uint32_t fileCount, std::string_view noneWord);
}  // namespace tarvex
