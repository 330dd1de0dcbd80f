#include "monitor/list_entry.h"

#include <cstdlib>
#include <cstring>

#include "base/text.h"

namespace tarvex {
char* NewListEntry(std::initializer_list<std::string_view> strings) {
  size_t size = 0;
  for (std::string_view s : strings) size += s.substr(0, s.find('\0')).size() + 1;
  char* block = (char*)malloc(size + 16);
  if (!block) return nullptr;
  char* p = block;
  for (std::string_view s : strings) {
    s = s.substr(0, s.find('\0'));
    memcpy(p, s.data(), s.size());
    p += s.size();
    *p++ = '\0';
  }
  *p = '\0';
  return block;
}

void FreeListEntry(char* entry) { free(entry); }

const char* ListEntryString(const char* entry, size_t index) {
  const char* p = entry;
  for (size_t i = 0; i < index; ++i) p += strlen(p) + 1;
  return p;
}

std::string FormatListTime(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                           unsigned second) {
  return StrFormat("%04u-%02u-%02u %02u:%02u:%02u", year, month, day, hour, minute, second);
}

std::string QueueStatusText(int32_t retryCount, std::string_view lastErrorInfo) {
  if (retryCount == 0) return "Queued";
  std::string s = StrFormat("Retry - %2u attempt(s)", (unsigned)retryCount);
  if (!lastErrorInfo.empty()) s += " - " + std::string(lastErrorInfo);
  return s;
}

std::string ViewerSummary(std::string_view prefix, uint32_t fileCount, std::string_view noneWord) {
  std::string s(prefix);
  if (fileCount == 0) return s + std::string(noneWord);
  return s + StrFormat("%u message%s", fileCount, fileCount == 1 ? "" : "s");
}
}  // namespace tarvex
