#include "dlls/userstore/core/user_store_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace tarvex::users;

std::string Record(const std::string& name, char mark = 'x') {
  std::string r(kRecordSize, '\0');
  r.replace(0, name.size(), name);
  r[102] = mark;  // full name
  return r;
}

std::string Name(const Records& r, size_t i) { return std::string(RecordName(r.At(i))); }

Records Make(std::initializer_list<const char*> names) {
  Records r;
  for (const char* n : names) EXPECT_TRUE(r.Add(Record(n).data()));
  return r;
}

TEST(UserRecords, KeptInNameOrderIgnoringCase) {
  Records r = Make({"delta", "Alpha", "charlie", "Bravo", "alphabet"});
  ASSERT_EQ(r.Count(), 5u);
  const char* order[] = {"Alpha", "alphabet", "Bravo", "charlie", "delta"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Name(r, i), order[i]);
}

TEST(UserRecords, SameNameInAnyCaseIsReplaced) {
  Records r = Make({"alice", "bob"});
  ASSERT_TRUE(r.Add(Record("ALICE", 'y').data()));
  ASSERT_EQ(r.Count(), 2u);
  EXPECT_EQ(Name(r, 0), "ALICE");
  EXPECT_EQ(r.At(0)[102], 'y');
  EXPECT_EQ(r.Find("Alice"), 0);
  EXPECT_EQ(r.Find("bob"), 1);
  EXPECT_EQ(r.Find("carol"), -1);
}

TEST(UserRecords, RemoveTakesOnlyThatUser) {
  Records r = Make({"a", "b", "c"});
  EXPECT_TRUE(r.Remove("B"));
  EXPECT_FALSE(r.Remove("b"));
  ASSERT_EQ(r.Count(), 2u);
  EXPECT_EQ(Name(r, 0), "a");
  EXPECT_EQ(Name(r, 1), "c");
}

TEST(UserRecords, FindFirstIsTheFirstNameStartingWithTheText) {
  Records r = Make({"anna", "Bert", "bertha", "bob", "carl"});
  EXPECT_EQ(r.FindFirst("b"), 1);
  EXPECT_EQ(r.FindFirst("BERTH"), 2);
  EXPECT_EQ(r.FindFirst("bo"), 3);
  EXPECT_EQ(r.FindFirst("c"), 4);
  EXPECT_EQ(r.FindFirst(""), 0);
  EXPECT_EQ(r.FindFirst("bz"), -1);
  EXPECT_EQ(r.FindFirst("d"), -1);
  EXPECT_EQ(r.FindFirst("carla"), -1);
}

TEST(UserRecords, RecordWithoutNameIsRefused) {
  Records r;
  EXPECT_FALSE(r.Add(Record("").data()));
  std::string unterminated(kRecordSize, 'n');
  EXPECT_FALSE(r.Add(unterminated.data()));
  EXPECT_EQ(r.Count(), 0u);
  std::string fifty = Record(std::string(50, 'n'));
  EXPECT_TRUE(r.Add(fifty.data()));
}

TEST(UserStoreFile, RoundTrip) {
  Records r = Make({"zed", "amy", "Max"});
  std::string file = Serialise(r, 42);
  EXPECT_EQ(file.size(), kHeaderSize + 3 * kRecordSize);
  Records back;
  uint64_t gen = 0;
  ASSERT_TRUE(Parse(file, &back, &gen));
  EXPECT_EQ(gen, 42u);
  EXPECT_EQ(back.Bytes(), r.Bytes());
  EXPECT_EQ(HeaderGeneration(file), 42u);
  ASSERT_TRUE(Parse(Serialise(Records(), 1), &back, nullptr));
  EXPECT_EQ(back.Count(), 0u);
}

TEST(UserStoreFile, DamagedFilesAreRefusedWithoutRecords) {
  std::string good = Serialise(Make({"amy", "bob", "cid"}), 7);
  auto refused = [](const std::string& bytes, const char* what) {
    Records r;
    EXPECT_FALSE(Parse(bytes, &r, nullptr)) << what;
    EXPECT_EQ(r.Count(), 0u) << what;
  };
  refused("", "empty");
  refused(good.substr(0, kHeaderSize - 1), "short header");
  refused(good.substr(0, good.size() - 1), "truncated by one byte");
  refused(good.substr(0, kHeaderSize + kRecordSize), "truncated by whole records");
  refused(good + std::string(kRecordSize, '\0'), "extra bytes");
  std::string bad = good;
  bad[0] = 'X';
  refused(bad, "magic");
  bad = good;
  bad[8] = 2;
  refused(bad, "version");
  bad = good;
  bad[kHeaderSize + kRecordSize + 300] ^= 1;
  refused(bad, "a flipped byte inside a record");
  // records swapped, with a checksum that fits them
  Records swapped;
  std::string body = good.substr(kHeaderSize);
  std::string reordered = body.substr(kRecordSize, kRecordSize) + body.substr(0, kRecordSize) + body.substr(2 * kRecordSize);
  std::string header = good.substr(0, kHeaderSize);
  uint64_t sum = Checksum(reordered);
  for (int i = 0; i < 8; ++i) header[24 + i] = (char)(sum >> (8 * i));
  refused(header + reordered, "out of order");
}
}  // namespace

namespace {
using namespace tarvex::users;

std::string Rec(const std::string& name, char mark) {
  std::string r(kRecordSize, '\0');
  r.replace(0, name.size(), name);
  r[102] = mark;
  return r;
}

TEST(UserStoreJournal, EntriesReplayInOrderOverTheStore) {
  Records base;
  ASSERT_TRUE(base.Add(Rec("amy", '1').data()));
  ASSERT_TRUE(base.Add(Rec("bob", '1').data()));
  std::string entries = Entry('A', Rec("cid", '2').data()) + DeleteEntry("AMY") + Entry('A', Rec("Bob", '3').data()) +
                        Entry('A', Rec("amy", '4').data()) + DeleteEntry("cid");
  std::string file = SerialiseJournal(9, entries);
  uint64_t gen = 0;
  std::string_view parsed;
  ASSERT_TRUE(ParseJournal(file, &gen, &parsed));
  EXPECT_EQ(gen, 9u);
  EXPECT_EQ(parsed, entries);
  ASSERT_TRUE(ApplyEntries(&base, parsed));
  ASSERT_EQ(base.Count(), 2u);
  EXPECT_EQ(RecordName(base.At(0)), "amy");
  EXPECT_EQ(base.At(0)[102], '4');
  EXPECT_EQ(RecordName(base.At(1)), "Bob");
  EXPECT_EQ(base.At(1)[102], '3');
}

TEST(UserStoreJournal, DamagedJournalIsRefused) {
  std::string good = SerialiseJournal(1, Entry('A', Rec("amy", '1').data()) + DeleteEntry("bob"));
  uint64_t gen;
  std::string_view e;
  std::string flipped = good;
  flipped[kHeaderSize + 10] ^= 1;
  std::string badOp = SerialiseJournal(1, "X" + Rec("amy", '1'));
  std::string noName = SerialiseJournal(1, Entry('A', Rec("", '1').data()));
  for (const std::string& bad : {good.substr(0, good.size() - 1), good.substr(0, kHeaderSize - 1), flipped, badOp,
                                 noName, Serialise(Records(), 1)})
    EXPECT_FALSE(ParseJournal(bad, &gen, &e)) << bad.size();
  EXPECT_TRUE(ParseJournal(good, &gen, &e));
}
}  // namespace
