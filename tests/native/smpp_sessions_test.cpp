#include "users/smpp_sessions.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvex::users;

TEST(SmppSessions, FlagNames) {
  struct Case {
    const char* file;
    bool ok;
    const char *origin, *session, *kind, *user;
  } cases[] = {
      {"10.0.0.5-17-T-alice.FLG", true, "10.0.0.5", "17", "T", "alice"},
      {"h-1-R-bob-smith.flg", true, "h", "1", "R", "bob-smith"},  // the user keeps later "-"
      {"h-1-S-carol", true, "h", "1", "S", "carol"},
      {"h-1-S-.FLG", true, "h", "1", "S", ""},
      {"h-1-T.FLG", false, "", "", "", ""},
      {"nodash.FLG", false, "", "", "", ""},
      {"---", true, "", "", "", ""},
  };
  for (const Case& c : cases) {
    FlagName f;
    ASSERT_EQ(ParseFlagName(c.file, &f), c.ok) << c.file;
    if (!c.ok) continue;
    EXPECT_EQ(f.origin, c.origin);
    EXPECT_EQ(f.session, c.session);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.user, c.user);
  }
}

TEST(SmppSessions, EntriesCountEachUserOnceIgnoringCase) {
  std::vector<std::string> live = {"a-1-T-alice.FLG", "a-2-T-Alice.FLG", "b-3-R-ALICE.FLG",
                                   "a-4-S-bob.FLG",   "broken.FLG",      "c-5-T-carol.FLG", "c-6-T-carol.FLG"};
  EXPECT_EQ(GatherEntries(live), (std::vector<std::string>{"alice\t3 connections", "bob\t1 connection",
                                                           "carol\t2 connections"}));
  EXPECT_TRUE(GatherEntries({}).empty());
  EXPECT_EQ(EntryUser("alice\t3 connections"), "alice");
}

TEST(SmppSessions, AtMostTenThousandUsers) {
  std::vector<std::string> live;
  for (int i = 0; i < 10005; ++i) live.push_back("o-" + std::to_string(i) + "-T-u" + std::to_string(i) + ".FLG");
  live.push_back("o-x-T-u0.FLG");  // an already gathered user still counts
  std::vector<std::string> entries = GatherEntries(live);
  ASSERT_EQ(entries.size(), kMaxGatheredUsers);
  EXPECT_EQ(entries[0], "u0\t2 connections");
}

TEST(SmppSessions, ListBroughtInLineEntryByEntry) {
  std::vector<std::string> shown = {"alice\t1 connection", "bob\t2 connections", "dave\t1 connection"};
  std::vector<std::string> gathered = {"Bob\t3 connections", "carol\t1 connection", "alice\t1 connection"};
  ListSync plan = PlanListSync(shown, gathered);
  EXPECT_EQ(plan.actions, (std::vector<ListSync::Action>{ListSync::Keep, ListSync::Replace, ListSync::Remove}));
  EXPECT_EQ(plan.replacements[1], "Bob\t3 connections");
  EXPECT_EQ(plan.additions, (std::vector<std::string>{"carol\t1 connection"}));
  EXPECT_TRUE(plan.Changed());

  ListSync same = PlanListSync(gathered, gathered);
  EXPECT_FALSE(same.Changed());
  ListSync empty = PlanListSync(shown, {});
  EXPECT_EQ(empty.actions, (std::vector<ListSync::Action>(3, ListSync::Remove)));
  EXPECT_TRUE(empty.additions.empty());
}

TEST(SmppSessions, DetailTextPerOrigin) {
  // two transceivers from one origin and a receiver from another
  std::vector<std::string> live = {"10.0.0.1-1-T-alice.FLG", "10.0.0.1-2-T-alice.FLG", "10.0.0.9-3-R-alice.FLG",
                                   "10.0.0.1-4-S-bob.FLG"};
  EXPECT_EQ(GatherEntries(live)[0], "alice\t3 connections");
  EXPECT_EQ(DetailText("alice", 4, 120, live),
            "4 messages sent today, 120 messages sent this month\r\n\r\nConnections:\r\n"
            "10.0.0.1 - 2 transceiver\r\n10.0.0.9 - 1 receiver\r\n");
  EXPECT_EQ(DetailText("ALICE", 0, 1, {"h-1-T-alice.FLG", "h-2-S-alice.FLG", "h-3-R-alice.FLG"}),
            "1 message sent this month\r\n\r\nConnections:\r\nh - 1 transceiver, 1 sender, 1 receiver\r\n");
  // an origin met again after another is still one line
  EXPECT_EQ(DetailText("u", 0, 0, {"a-1-T-u.FLG", "b-2-T-u.FLG", "A-3-S-u.FLG"}),
            "0 messages sent this month\r\n\r\nConnections:\r\na - 1 transceiver, 1 sender\r\n"
            "b - 1 transceiver\r\n");
  EXPECT_EQ(DetailText("bob", 1, 1, {}), "1 message sent today, 1 message sent this month\r\n\r\nConnections:\r\n");
}

TEST(SmppSessions, DetailTextIsBounded) {
  std::vector<std::string> live;
  for (int i = 0; i < 500; ++i) live.push_back("origin" + std::to_string(i) + "-1-T-u.FLG");
  EXPECT_EQ(DetailText("u", 1, 1, live).size(), 2047u);
}
}  // namespace
