#include "server/smpp_server_charset.h"

#include "base/text.h"
#include "base/yesno.h"

namespace tarvex {
size_t ServerCharsetIndex(std::string_view charset, std::string_view charsetDefault) {
  if (EqualsNoCase(charset, "IA5")) return 1;
  if (EqualsNoCase(charset, "iso-8859-1")) return IsYes(charsetDefault) ? 3 : 2;
  if (EqualsNoCase(charset, "iso-8859-15")) return 4;
  return 0;
}
}  // namespace tarvex
