#include "dlls/userstore/core/user_store_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "base/text.h"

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

namespace {
using namespace tarvex::users;

// Entries applied one by one and folded in one pass give the same records,
// and folding entries the records already hold changes nothing.
TEST(UserStoreJournal, FoldingInOnePassMatchesApplyingOneByOne) {
  std::mt19937 rng(11);
  const char* names[] = {"al", "AL", "bea", "Bea", "cy", "dee", "ed", "fay", "gus", "hal", "ike", "jo"};
  for (int round = 0; round < 200; ++round) {
    Records base;
    for (const char* n : names)
      if (rng() % 2) base.Add(Rec(n, 'b').data());
    std::string entries;
    int count = (int)(rng() % 40);
    for (int i = 0; i < count; ++i) {
      const char* n = names[rng() % std::size(names)];
      entries += rng() % 3 ? Entry('A', Rec(n, char('a' + i % 26)).data()) : DeleteEntry(n);
    }
    Records stepwise = base;
    for (size_t i = 0; i < entries.size(); i += kEntrySize)
      ASSERT_TRUE(ApplyEntries(&stepwise, std::string_view(entries).substr(i, kEntrySize)));
    std::string folded;
    ASSERT_TRUE(FoldEntries(base.Bytes(), entries, &folded));
    EXPECT_EQ(folded, stepwise.Bytes()) << "round " << round;
    Records bulk = base;
    ASSERT_TRUE(ApplyEntries(&bulk, entries));
    EXPECT_EQ(bulk.Bytes(), stepwise.Bytes()) << "round " << round;
    std::string again;
    ASSERT_TRUE(FoldEntries(folded, entries, &again));
    EXPECT_EQ(again, folded) << "round " << round;
  }
  std::string out;
  EXPECT_FALSE(FoldEntries("", std::string(kEntrySize, 'X'), &out));
  EXPECT_FALSE(FoldEntries("", "A", &out));
}
}  // namespace

namespace {
using namespace tarvex::users;

std::string Numbered(const char* prefix, int i, char mark) {
  char name[32];
  snprintf(name, sizeof name, "%s%05d", prefix, i);
  std::string r(kRecordSize, '\0');
  r.replace(0, strlen(name), name);
  r[102] = mark;
  return r;
}

// Thousands of records, so that blocks fill, split and empty: every index,
// search and the file image agree with a plain sorted copy.
TEST(UserRecordsInBlocks, ManyChangesKeepOrderIndexAndFileImage) {
  std::mt19937 rng(3);
  Records r;
  std::map<std::string, char> expected;  // upper-cased name -> mark; names here differ in digits only
  const int universe = 6 * (int)Records::kBlockRecords;
  for (int step = 0; step < 20000; ++step) {
    int i = (int)(rng() % universe);
    char mark = (char)('a' + step % 26);
    if (rng() % 4) {
      ASSERT_TRUE(r.Add(Numbered(rng() % 2 ? "user" : "USER", i, mark).data()));
      expected[Numbered("USER", i, 0).substr(0, 9)] = mark;
    } else {
      bool had = expected.erase(Numbered("USER", i, 0).substr(0, 9)) > 0;
      ASSERT_EQ(r.Remove(RecordName(Numbered("user", i, 0).data())), had) << step;
    }
    if (step % 997 != 0) continue;
    ASSERT_EQ(r.Count(), expected.size()) << step;
    size_t k = 0;
    for (const auto& [name, m] : expected) {
      ASSERT_EQ(tarvex::CompareNoCase(RecordName(r.At(k)), name), 0) << step << " at " << k;
      ASSERT_EQ(r.At(k)[102], m);
      ASSERT_EQ(r.Find(name), (long)k);
      ++k;
    }
  }
  ASSERT_GT(r.Count(), 2 * Records::kBlockRecords);
  std::string all = r.Bytes();
  ASSERT_EQ(all.size(), r.Count() * kRecordSize);
  for (size_t k = 0; k < r.Count(); ++k) ASSERT_EQ(all.compare(k * kRecordSize, kRecordSize, r.At(k), kRecordSize), 0);
  std::string file = Serialise(r, 5);
  EXPECT_EQ(file.substr(0, kHeaderSize), HeaderFor(all, 5));
  Records back;
  uint64_t gen = 0;
  ASSERT_TRUE(Parse(file, &back, &gen));
  EXPECT_EQ(gen, 5u);
  EXPECT_EQ(back.Bytes(), all);
  std::string_view body;
  ASSERT_TRUE(ParseBody(file, &body, &gen));
  EXPECT_EQ(body, all);
  // type-ahead across block boundaries
  auto first = expected.lower_bound("USER02");
  EXPECT_EQ(r.FindFirst("user02"), (long)std::distance(expected.begin(), first));
  EXPECT_EQ(r.FindFirst("user9"), -1);
}

TEST(UserStoreChecksum, PiecesGiveTheSameValueAsTheWhole) {
  std::mt19937 rng(8);
  std::string bytes(5000, '\0');
  for (char& c : bytes) c = (char)rng();
  for (size_t size : {0ul, 1ul, 7ul, 8ul, 9ul, 522ul, 5000ul}) {
    std::string_view whole(bytes.data(), size);
    for (int round = 0; round < 20; ++round) {
      ChecksumBuilder sum(size);
      for (size_t at = 0; at < size;) {
        size_t n = std::min<size_t>(size - at, rng() % 20);
        sum.Feed(whole.substr(at, n));
        at += n;
      }
      EXPECT_EQ(sum.Value(), Checksum(whole)) << size;
    }
  }
}

// A file read block by block is refused for the same faults as a whole one,
// also when the fault is where two blocks meet.
TEST(UserStoreFile, ReaderRefusesFaultsAtBlockBoundaries) {
  Records r;
  for (int i = 0; i < 3 * (int)Records::kBlockRecords; ++i) r.Add(Numbered("u", i, 'x').data());
  std::string good = Serialise(r, 2);
  size_t edge = kHeaderSize + Records::kBlockRecords * kRecordSize;  // first record of the second block
  auto withChecksum = [](std::string file) {
    uint64_t sum = Checksum(std::string_view(file).substr(kHeaderSize));
    for (int i = 0; i < 8; ++i) file[24 + i] = (char)(sum >> (8 * i));
    return file;
  };
  std::string repeated = good;
  repeated.replace(edge, kRecordSize, good, edge - kRecordSize, kRecordSize);  // same name as the record before
  std::string swapped = good;
  swapped.replace(edge - kRecordSize, kRecordSize, good, edge, kRecordSize);
  swapped.replace(edge, kRecordSize, good, edge - kRecordSize, kRecordSize);
  std::string flipped = good;
  flipped[edge + 200] ^= 4;
  for (const std::string& bad : {withChecksum(repeated), withChecksum(swapped), flipped}) {
    Records back;
    EXPECT_FALSE(Parse(bad, &back, nullptr));
    EXPECT_EQ(back.Count(), 0u);
    std::string_view body;
    EXPECT_FALSE(ParseBody(bad, &body, nullptr));
  }
  StoreReader reader;
  ASSERT_TRUE(reader.Begin(good, good.size()));
  ASSERT_TRUE(reader.Block(good.substr(kHeaderSize, kRecordSize)));
  Records back;
  EXPECT_FALSE(reader.Finish(&back, nullptr)) << "records missing at the end";
  EXPECT_FALSE(reader.Begin(good, good.size() + 1)) << "header does not fit the size";
}
}  // namespace
