#include "users/user_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using tarvex::users::CheckUserName;
using tarvex::users::NameProblem;
using tarvex::users::NameProblemText;

TEST(UserName, NamesThatWouldLeaveTheUsersDirectoryAreRefused) {
  struct Case {
    std::string name;
    NameProblem problem;
  } cases[] = {
      {"alice", NameProblem::None},
      {"Bob Smith", NameProblem::None},
      {"a.b", NameProblem::None},
      {".hidden", NameProblem::None},
      {"con1", NameProblem::None},
      {"COM10", NameProblem::None},
      {"console", NameProblem::None},
      {"LPT0", NameProblem::None},
      {"\xe9t\xe9", NameProblem::None},
      {" lead", NameProblem::None},
      {std::string(50, 'x'), NameProblem::None},
      {"", NameProblem::Empty},
      {"..", NameProblem::DotName},
      {".", NameProblem::DotName},
      {"..\\x", NameProblem::Separator},
      {"a/b", NameProblem::Separator},
      {"C:\\x", NameProblem::Separator},
      {"C:", NameProblem::Separator},
      {"name:stream", NameProblem::Separator},
      {"\\\\server\\share", NameProblem::Separator},
      {"a.", NameProblem::TrailingDotOrSpace},
      {"...", NameProblem::TrailingDotOrSpace},
      {"a ", NameProblem::TrailingDotOrSpace},
      {"CON", NameProblem::DeviceName},
      {"nul", NameProblem::DeviceName},
      {"Com1", NameProblem::DeviceName},
      {"LPT9", NameProblem::DeviceName},
      {"AUX.txt", NameProblem::DeviceName},
      {"prn .log", NameProblem::DeviceName},
      {"CONIN$", NameProblem::DeviceName},
      {"conout$", NameProblem::DeviceName},
      {"COM\xb9", NameProblem::DeviceName},
      {"a*b", NameProblem::BadCharacter},
      {"what?", NameProblem::BadCharacter},
      {"a\"b", NameProblem::BadCharacter},
      {"<x>", NameProblem::BadCharacter},
      {"a|b", NameProblem::BadCharacter},
      {"tab\there", NameProblem::BadCharacter},
      {std::string("nul\0x", 5), NameProblem::BadCharacter},
      {std::string(51, 'x'), NameProblem::TooLong},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckUserName(c.name), c.problem) << '"' << c.name << '"';
}

TEST(UserName, EveryRefusalSaysWhichNameAndWhy) {
  EXPECT_EQ(NameProblemText("x", NameProblem::None), "");
  EXPECT_EQ(NameProblemText("", NameProblem::Empty), "");
  EXPECT_EQ(NameProblemText("..", NameProblem::DotName),
            "User name .. cannot be used.\r\n\r\nA user name may not be . or ..");
  for (NameProblem p : {NameProblem::Separator, NameProblem::BadCharacter, NameProblem::TrailingDotOrSpace,
                        NameProblem::DeviceName, NameProblem::TooLong}) {
    std::string text = NameProblemText("CON", p);
    EXPECT_EQ(text.rfind("User name CON cannot be used.\r\n\r\n", 0), 0u) << text;
  }
}
}  // namespace
