#include "base/tree_entry.h"

#include <gtest/gtest.h>

namespace {
using tarvex::ClassifyTreeEntry;
using tarvex::TreeEntryAction;

TEST(TreeEntry, WhatTheRecursiveDeleteDoesWithEachEntry) {
  struct {
    const char* name;
    bool dir, link;
    TreeEntryAction expected;
  } cases[] = {
      {"PELDOR.INI", false, false, TreeEntryAction::DeleteFile},
      {"filelink", false, true, TreeEntryAction::DeleteFile},
      {"STATS", true, false, TreeEntryAction::Descend},
      {"junction", true, true, TreeEntryAction::RemoveLink},
      {".", true, false, TreeEntryAction::Skip},
      {"..", true, false, TreeEntryAction::Skip},
      {".hidden", true, false, TreeEntryAction::Skip},
      {".file", false, false, TreeEntryAction::DeleteFile},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyTreeEntry(c.name, c.dir, c.link), c.expected) << c.name;
}
}  // namespace
