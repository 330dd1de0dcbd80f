// A user name is also the name of the user's directory in the users
// directory, and deleting a user deletes that directory with everything in
// it. Only names that Windows keeps as one plain directory entry directly
// below the users directory may therefore reach the file system.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::users {
enum class NameProblem {
  None,
  Empty,
  Separator,     // "\", "/" or ":" (a path, a drive or a stream)
  BadCharacter,  // * ? " < > | or a control character
  DotName,       // "." or ".."
  TrailingDotOrSpace,  // Windows drops them: "a." is the directory "a"
  DeviceName,    // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without extension
  TooLong,       // more than the record's 50 characters
};

NameProblem CheckUserName(std::string_view name);
inline bool IsSafeUserName(std::string_view name) { return CheckUserName(name) == NameProblem::None; }

// The editor's message for a refused name (empty for None and Empty, which
// keep their own message).
std::string NameProblemText(std::string_view name, NameProblem problem);
}  // namespace tarvex::users
