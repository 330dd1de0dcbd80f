// GSM 7-bit message text to UTF-8, in place.
#include <windows.h>

#include <cstring>

#include "contracts/userstore.h"
#include "dlls/userstore/core/gsm7.h"

// The caller passes no size for dest (the data buffer itself), so the text
// never grows beyond the hex text it replaces; a longer result is cut at a
// character boundary.
USERSTORE_API int GSM7ToUTF8String(const char* udh, const char* data, char* dest) {
  if (!data || !dest) return 0;
  size_t room = strlen(data);
  std::string text = tarvex::gsm7::CutUtf8(tarvex::gsm7::DecodeHex(udh ? udh : "", data), room);
  memmove(dest, text.data(), text.size());
  dest[text.size()] = '\0';
  return (int)text.size();
}
