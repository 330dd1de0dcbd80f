#include "base/yesno.h"

#include "base/text.h"

namespace tarvex {
bool IsYes(std::string_view v) {
  if (v.empty()) return false;
  if (v[0] == 'Y' || v[0] == 'y' || v[0] == '1') return true;
  return EqualsNoCase(v, "TRUE");
}
}  // namespace tarvex
