#include "users/user_name.h"

#include "base/text.h"

namespace tarvex::users {
namespace {
constexpr size_t kMaxName = 50;

bool IsDeviceName(std::string_view name) {
  // Windows maps these names to devices in every directory, whatever follows
  // a dot, and ignoring spaces before the dot.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (EqualsNoCase(base, d)) return true;
  if (base.size() == 4 && (StartsWithNoCase(base, "COM") || StartsWithNoCase(base, "LPT"))) {
    unsigned char n = (unsigned char)base[3];
    // the digits 1-9 and the superscript digits 1, 2, 3 of the ANSI code page
    if ((n >= '1' && n <= '9') || n == 0xB9 || n == 0xB2 || n == 0xB3) return true;
  }
  return false;
}
}  // namespace

NameProblem CheckUserName(std::string_view name) {
  if (name.empty()) return NameProblem::Empty;
  if (name.size() > kMaxName) return NameProblem::TooLong;
  for (char ch : name) {
    unsigned char c = (unsigned char)ch;
    if (c == '\\' || c == '/' || c == ':') return NameProblem::Separator;
    if (c < 32 || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
      return NameProblem::BadCharacter;
  }
  if (name == "." || name == "..") return NameProblem::DotName;
  if (name.back() == '.' || name.back() == ' ') return NameProblem::TrailingDotOrSpace;
  if (IsDeviceName(name)) return NameProblem::DeviceName;
  return NameProblem::None;
}

std::string NameProblemText(std::string_view name, NameProblem problem) {
  std::string n(name);
  switch (problem) {
    case NameProblem::None:
    case NameProblem::Empty:
      return {};
    case NameProblem::Separator:
      return "User name " + n + " cannot be used.\r\n\r\nA user name may not contain \\, / or :.";
    case NameProblem::BadCharacter:
      return "User name " + n +
             " cannot be used.\r\n\r\nA user name may not contain * ? \" < > | or control characters.";
    case NameProblem::DotName:
      return "User name " + n + " cannot be used.\r\n\r\nA user name may not be . or ..";
    case NameProblem::TrailingDotOrSpace:
      return "User name " + n + " cannot be used.\r\n\r\nA user name may not end with a dot or a space.";
    case NameProblem::DeviceName:
      return "User name " + n +
             " cannot be used.\r\n\r\nA user name may not be a Windows device name such as CON, NUL, COM1 or LPT1.";
    case NameProblem::TooLong:
      return "User name " + n + " cannot be used.\r\n\r\nA user name may have at most 50 characters.";
  }
  return {};
}
}  // namespace tarvex::users
