// Folder spellings compared by their text.
#include <gtest/gtest.h>

#include "base/folder_rules.h"

namespace {
using tarvex::FolderIsOrIsInside;
using tarvex::FolderKey;

TEST(FolderRules, SpellingsOfOneFolder) {
  EXPECT_EQ(FolderKey("c:/Tarvex\\Data\\\\"), "C:\\TARVEX\\DATA");
  EXPECT_EQ(FolderKey("C:\\"), "C:\\");
  struct Case {
    const char* inner;
    const char* outer;
    bool result;
  } cases[] = {
      {"C:\\Tarvex\\", "c:\\tarvex", true},
      {"C:\\Tarvex\\bin\\", "C:\\Tarvex\\", true},
      {"C:\\Tarvex", "C:\\", true},
      {"C:\\Tarvex-Program\\", "C:\\Tarvex\\", false},
      {"C:\\Tarvex\\", "C:\\Tarvex\\bin", false},
      {"C:\\Tarvex\\", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderIsOrIsInside(c.inner, c.outer), c.result) << c.inner << " in " << c.outer;
}
}  // namespace
