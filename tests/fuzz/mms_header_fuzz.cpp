// Any bytes as an MMS header file: bounded headers, and no content location
// that passes the containment rule names anything outside the directory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitor/content_rules.h"
#include "monitor/mms_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes((const char*)data, size);
  tarvex::MmsHeaders h = tarvex::ParseMmsHeaders(bytes);
  if (h.sender.size() > 149 || h.recipient.size() > 149 || h.subject.size() > 499) __builtin_trap();
  for (const auto& o : tarvex::ParseMmsContentObjects(bytes)) {
    if (o.type.size() > 149 || o.DisplayLine().find('\t') == std::string::npos) __builtin_trap();
    if (tarvex::IsContainedRelativePath(o.location)) {
      // No root, drive or stream, and no component that Windows would trim
      // (trailing dots and blanks) down to nothing, ".", or "..".
      std::string_view l = o.location;
      if (l.front() == '\\' || l.front() == '/' || l.find(':') != l.npos) __builtin_trap();
      size_t start = 0;
      while (start <= l.size()) {
        size_t end = l.find_first_of("\\/", start);
        if (end == l.npos) end = l.size();
        std::string_view c = l.substr(start, end - start);
        while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.remove_suffix(1);
        if (c.empty()) __builtin_trap();
        start = end + 1;
      }
    }
    (void)tarvex::ChooseMmsObjectViewer(o, ".COM;.EXE");
  }
  if (auto dir = tarvex::MmsContentDirectory(bytes.substr(0, 300)))
    if (dir->empty() || !tarvex::IsContainedRelativePath(*dir)) __builtin_trap();
  return 0;
}
