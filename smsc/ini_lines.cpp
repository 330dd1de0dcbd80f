#include "smsc/ini_lines.h"

#include "base/text.h"

namespace tarvex::smsc {
namespace {
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (unsigned char)s[b] <= ' ') ++b;
  while (e > b && (unsigned char)s[e - 1] <= ' ') --e;
  return s.substr(b, e - b);
}
}  // namespace

bool SectionHasLooseLines(std::string_view text, std::string_view section) {
  if (text.find('\0') != std::string_view::npos) return true;
  if (text.size() >= 2 && (unsigned char)text[0] >= 0xFE && (unsigned char)text[1] >= 0xFE) return true;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::string_view wanted = Trim(section);
  bool inside = false;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find_first_of("\r\n", p);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = Trim(text.substr(p, e - p));
    p = e + 1;
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      std::string_view name = Trim(close == std::string_view::npos || close == 0 ? line.substr(1)
                                                                                  : line.substr(1, close - 1));
      inside = EqualsNoCase(name, wanted);
      continue;
    }
    if (inside && (line[0] == ';' || line.find('=') == std::string_view::npos)) return true;
  }
  return false;
}
}  // namespace tarvex::smsc
