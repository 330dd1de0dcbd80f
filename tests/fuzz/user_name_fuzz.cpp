// User names come from the operator, from the account store and (for the
// session list) from the gateway's flag files. A name the check accepts must
// be one plain entry directly below the users directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "users/smpp_sessions.h"
#include "users/user_name.h"

namespace {
bool Upper3(std::string_view s, const char* w) {
  for (int i = 0; i < 3; ++i)
    if ((s[(size_t)i] & ~0x20) != w[i]) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name((const char*)data, size);
  using namespace tarvex::users;
  NameProblem p = CheckUserName(name);
  if (p == NameProblem::None) {
    if (name.empty() || name.size() > 50) __builtin_trap();
    for (char c : name)
      if (c == '\\' || c == '/' || c == ':' || c == '\0' || c == '*' || c == '?') __builtin_trap();
    if (name == "." || name == "..") __builtin_trap();
    if (name.back() == '.' || name.back() == ' ') __builtin_trap();
    std::string_view base = name.substr(0, name.find('.'));
    if (base.size() == 3 && (Upper3(base, "CON") || Upper3(base, "NUL") || Upper3(base, "AUX") || Upper3(base, "PRN")))
      __builtin_trap();
  } else if (NameProblemText(name, p).empty() != (p == NameProblem::Empty)) {
    __builtin_trap();
  }

  FlagName f;
  if (ParseFlagName(name, &f)) {
    if (f.origin.find('-') != std::string::npos || f.session.find('-') != std::string::npos) __builtin_trap();
    if (f.origin.size() + f.session.size() + f.kind.size() + f.user.size() + 3 > size) __builtin_trap();
  }
  std::vector<std::string> live{std::string(name)};
  if (GatherEntries(live).size() > 1) __builtin_trap();
  if (DetailText(f.user, 1, 2, live).size() > 2047) __builtin_trap();
  return 0;
}
