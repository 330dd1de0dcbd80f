#include "app/virtual_store.h"

#include "base/text.h"

namespace tarvex {
std::string VirtualStoreDir(std::string_view expandedUserProfile) {
  // An unset variable comes back from expansion as "%USERPROFILE%": a
  // relative path that must not be deleted.
  if (expandedUserProfile.empty() || expandedUserProfile.front() == '%') return {};
  return WithSeparator(expandedUserProfile) + "AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS";
}
}  // namespace tarvex
