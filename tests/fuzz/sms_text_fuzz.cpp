// Any text through the UCS-2 and UTF-8 readers: the UCS-2 result is never
// longer than its hex text (it is decoded in place) and holds no zero; the
// UTF-8 reading is bounded and holds no zero either.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "monitor/sms_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text((const char*)data, size);
  std::string utf8 = tarvex::Ucs2HexToUtf8(text);
  if (utf8.size() > text.size() || utf8.find('\0') != std::string::npos) __builtin_trap();
  for (std::string_view in : {text, std::string_view(utf8)}) {
    std::u16string units = tarvex::Utf8ToUnits(in);
    if (units.size() > tarvex::kMaxTextUnits || units.size() > in.size() || units.find(u'\0') != std::u16string::npos)
      __builtin_trap();
  }
  return 0;
}
