// The account store of USERSTORE.DLL: order, replace, delete, type-ahead,
// damaged files, and two processes writing at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/userstore.h"
#include "dlls/userstore/core/user_store_image.h"
#include "tests/support/test_env.h"

namespace {
// The store and its journal live in the USERS subdirectory of the per-test program directory. The
// trailing backslash lets callers append a file name directly.
std::string UsersDirectory() { return tarvex::test::ProgramDirForTests() + "USERS\\"; }
std::string StorePath() { return UsersDirectory() + "USERSTORE.DAT"; }
std::string JournalPath() { return UsersDirectory() + "USERSTORE.JNL"; }

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, because
// the stream simply has nothing to copy.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the file's contents with exactly these bytes. The temporary stream is flushed and
// closed at the end of this statement, so the bytes are on disk before the caller's next open.
void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Builds a full USER_RECORD_SIZE record with every byte zero except the name at offset 0 and the
// full name at offset 102. Both fields therefore read back as C strings; for example,
// Record("eve") makes rec + 102 read "".
std::string Record(const std::string& name, const std::string& fullName = "") {
  std::string r(USER_RECORD_SIZE, '\0');
  r.replace(0, name.size(), name);
  r.replace(102, fullName.size(), fullName);
  return r;
}

// Walks indices from 0 until SMSGetUserRecord fails, so the list follows the store's own order.
// Pushing rec keeps only the name, up to its first zero byte.
std::vector<std::string> AllNames(HANDLE h) {
  std::vector<std::string> names;
  char rec[USER_RECORD_SIZE];
  for (int i = 0; SMSGetUserRecord(h, i, rec); ++i) names.push_back(rec);
  return names;
}

// Every test starts with the USERS directory present and neither store file on disk. Each handle
// obtained through Open is closed in TearDown.
class UserStore : public testing::Test {
 protected:
  void SetUp() override {
    // CreateDirectoryA fails without effect when the directory already exists. Deleting both files
    // stops records from an earlier test leaking into this one.
    CreateDirectoryA(UsersDirectory().c_str(), nullptr);
    DeleteFileA(StorePath().c_str());
    DeleteFileA(JournalPath().c_str());
  }
  void TearDown() override {
    for (HANDLE h : open_) SMSCloseUserFile(h);
  }
  // A failed open is only an EXPECT failure, so the test goes on with nullptr. Only handles the
  // library filled in are kept, so TearDown never closes a null one.
  HANDLE Open(DWORD access = GENERIC_READ | GENERIC_WRITE) {
    HANDLE h = nullptr;
    EXPECT_TRUE(SMSOpenUserFile(&h, access));
    if (h) open_.push_back(h);
    return h;
  }
  // ASSERT here returns from Add only, not from the test. The name is streamed so a failure shows
  // which add broke.
  void Add(HANDLE h, const std::string& name, const std::string& full = "") {
    ASSERT_TRUE(SMSAddUser(h, Record(name, full).data())) << name;
  }
  std::vector<HANDLE> open_;
};

TEST_F(UserStore, NewStoreIsEmpty) {
  HANDLE h = Open();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SMSGetRecordCount(h), 0);
  char rec[USER_RECORD_SIZE];
  // In an empty store, index 0 is already out of range, and type-ahead reports no match as -1.
  EXPECT_FALSE(SMSGetUserRecord(h, 0, rec));
  EXPECT_EQ(SMSFindFirstUserRecord(h, "a", rec), -1);
}

TEST_F(UserStore, RecordsComeBackInNameOrderIgnoringCase) {
  HANDLE h = Open();
  // Order ignores case but each name keeps its spelling. ALBERT comes before Alice because "alb"
  // sorts below "ali" at the third letter.
  for (const char* n : {"mike", "Alice", "zoe", "bob", "ALBERT", "Charlie"}) Add(h, n);
  EXPECT_EQ(AllNames(h), (std::vector<std::string>{"ALBERT", "Alice", "bob", "Charlie", "mike", "zoe"}));
  EXPECT_EQ(SMSGetRecordCount(h), 6);
  char rec[USER_RECORD_SIZE];
  // Both one past the end (6) and -1 fail, so valid indices run from 0 to count - 1.
  EXPECT_FALSE(SMSGetUserRecord(h, 6, rec));
  EXPECT_FALSE(SMSGetUserRecord(h, -1, rec));
}

TEST_F(UserStore, WholeRecordIsKept) {
  HANDLE h = Open();
  std::string r = Record("carol", "Carol Full Name");
  // Fills every byte from 203 to the end with varied values. The byte-for-byte comparison below
  // then also covers the part of the record past the two text fields.
  for (size_t i = 203; i < r.size(); ++i) r[i] = (char)(i * 7);
  ASSERT_TRUE(SMSAddUser(h, r.data()));
  char back[USER_RECORD_SIZE];
  // Lookup ignores case: "CAROL" finds the record stored as "carol".
  ASSERT_TRUE(SMSFindUserRecord(h, "CAROL", back));
  EXPECT_EQ(std::string(back, USER_RECORD_SIZE), r);
}

TEST_F(UserStore, AddingTheSameNameReplaces) {
  HANDLE h = Open();
  Add(h, "dave", "old");
  Add(h, "eve");
  // "Dave" equals "dave" when case is ignored, so it replaces that record instead of adding a
  // third. The stored spelling and the full name both become the new ones.
  Add(h, "Dave", "new");
  ASSERT_EQ(SMSGetRecordCount(h), 2);
  char rec[USER_RECORD_SIZE];
  ASSERT_TRUE(SMSFindUserRecord(h, "dave", rec));
  EXPECT_STREQ(rec, "Dave");
  EXPECT_STREQ(rec + 102, "new");
}

TEST_F(UserStore, DeleteRemovesOnlyThatUser) {
  HANDLE h = Open();
  for (const char* n : {"a1", "b2", "c3"}) Add(h, n);
  // Delete matches ignoring case and returns false once the user is gone.
  EXPECT_TRUE(SMSDeleteUser(h, "B2"));
  EXPECT_FALSE(SMSDeleteUser(h, "b2"));
  EXPECT_EQ(AllNames(h), (std::vector<std::string>{"a1", "c3"}));
  char rec[USER_RECORD_SIZE];
  EXPECT_FALSE(SMSFindUserRecord(h, "b2", rec));
}

TEST_F(UserStore, FindFirstGivesTheFirstNameStartingWithTheTypedText) {
  HANDLE h = Open();
  for (const char* n : {"anna", "Bert", "bertha", "bob", "carl"}) Add(h, n);
  // The index is the position in sorted order: anna 0, Bert 1, bertha 2, bob 3, carl 4. "BERTH"
  // skips Bert because "bert" is shorter than the typed text, and "bz", "x" and "carla" begin no
  // name, so they give -1.
  struct Case {
    const char* typed;
    int index;
    const char* name;
  } cases[] = {{"b", 1, "Bert"}, {"BERTH", 2, "bertha"}, {"bo", 3, "bob"}, {"Carl", 4, "carl"}, {"x", -1, ""},
               {"bz", -1, ""},   {"carla", -1, ""}};
  for (const Case& c : cases) {
    // Zeroed so a miss cannot leave stale bytes to compare; names are checked only for hits.
    char rec[USER_RECORD_SIZE] = {};
    EXPECT_EQ(SMSFindFirstUserRecord(h, c.typed, rec), c.index) << c.typed;
    if (c.index >= 0) {
      EXPECT_STREQ(rec, c.name) << c.typed;
    }
  }
}

TEST_F(UserStore, ReadOnlyHandleRefusesChanges) {
  // The writable handle adds frank and stays open until TearDown. The read-only handle sees frank
  // but can neither add nor delete.
  Add(Open(), "frank");
  HANDLE r = Open(GENERIC_READ);
  EXPECT_FALSE(SMSAddUser(r, Record("gina").data()));
  EXPECT_FALSE(SMSDeleteUser(r, "frank"));
  EXPECT_EQ(AllNames(r), (std::vector<std::string>{"frank"}));
}

TEST_F(UserStore, RecordWithoutNameIsRefused) {
  HANDLE h = Open();
  // An empty name is refused. A record of 'x' bytes has no zero anywhere, so its name has no end
  // and is refused too; the count stays 0 after both.
  EXPECT_FALSE(SMSAddUser(h, Record("").data()));
  std::string noZero(USER_RECORD_SIZE, 'x');
  EXPECT_FALSE(SMSAddUser(h, noZero.data()));
  EXPECT_EQ(SMSGetRecordCount(h), 0);
}

TEST_F(UserStore, AnotherHandleSeesEachChangeAtOnce) {
  // Two handles in one process on the same store: a change made through either one is seen by the
  // other on its next call, without reopening.
  HANDLE a = Open();
  HANDLE b = Open();
  EXPECT_EQ(SMSGetRecordCount(b), 0);
  Add(a, "henry");
  EXPECT_EQ(SMSGetRecordCount(b), 1);
  Add(a, "Henry", "renamed");  // same size, same name: only the content changes
  char rec[USER_RECORD_SIZE];
  ASSERT_TRUE(SMSFindUserRecord(b, "henry", rec));
  EXPECT_STREQ(rec + 102, "renamed");
  // The delete goes through b and the count is read through a, so changes flow in both directions.
  EXPECT_TRUE(SMSDeleteUser(b, "henry"));
  EXPECT_EQ(SMSGetRecordCount(a), 0);
}

// Enough users that the changes are folded into the store file once and a
// few more wait in the journal: both files exist.
std::vector<std::string> AddMany(HANDLE h, int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    char name[16];
    // Zero-padded names ("u0000", "u0001", …) sort in the order they are added. The returned list
    // therefore matches what AllNames reads back later.
    snprintf(name, sizeof name, "u%04d", i);
    names.push_back(name);
    EXPECT_TRUE(SMSAddUser(h, Record(name).data()));
  }
  return names;
}

// Gives five damaged variants of a file. They are: one byte short, one record short, only the
// first 10 bytes, bit 0x40 flipped 100 bytes from the end, and 2000 bytes of 'Z' that are no store
// at all.
std::vector<std::string> Damaged(const std::string& good) {
  std::string flipped = good;
  flipped[good.size() - 100] ^= 0x40;
  return {good.substr(0, good.size() - 1), good.substr(0, good.size() - USER_RECORD_SIZE), good.substr(0, 10),
          flipped, std::string(2000, 'Z')};
}

TEST_F(UserStore, TruncatedOrDamagedFilesDoNotOpenAndAreLeftAlone) {
  HANDLE h = Open();
  std::vector<std::string> names = AddMany(h, 515);
  // The handle is closed here and dropped from open_, so TearDown does not close it a second time.
  SMSCloseUserFile(h);
  open_.clear();
  // Damages each file in turn while the other stays good. After all variants of a file, its good
  // bytes are written back so the next file is tested against a whole store.
  for (const std::string& path : {StorePath(), JournalPath()}) {
    std::string good = Slurp(path);
    // Both files must hold more than two records, so cutting one record off still leaves a
    // non-empty prefix.
    ASSERT_GT(good.size(), 2u * USER_RECORD_SIZE) << path;
    for (const std::string& b : Damaged(good)) {
      Spit(path, b);
      HANDLE x = nullptr;
      // A damaged file makes the open fail with the handle left null. The byte comparison after it
      // shows the open neither repairs nor rewrites the file.
      EXPECT_FALSE(SMSOpenUserFile(&x, GENERIC_READ | GENERIC_WRITE)) << path << " " << b.size();
      EXPECT_EQ(x, nullptr);
      EXPECT_EQ(Slurp(path), b);
    }
    Spit(path, good);
  }
  // With both files restored, the store opens again and gives all 515 names in the order they were
  // added.
  EXPECT_EQ(AllNames(Open()), names);
}

// The store file is read a block of records at a time: a store of several
// blocks opens whole and in order, changes land on either side of a block's
// edge, and a fault exactly where two blocks meet still keeps it closed.
TEST_F(UserStore, StoreOfManyBlocksOpensWholeAndRefusesAFaultWhereBlocksMeet) {
  namespace users = tarvex::users;
  // Builds the image with the library's in-memory Records and Serialise rather than through the
  // DLL. The file then holds 3 * kBlockRecords - 7 records: two full blocks and a third short by
  // 7.
  users::Records records;
  std::vector<std::string> names;
  for (int i = 0; i < 3 * (int)users::Records::kBlockRecords - 7; ++i) {
    char name[16];
    snprintf(name, sizeof name, "m%05d", i);
    names.push_back(name);
    ASSERT_TRUE(records.Add(Record(name, "full").data()));
  }
  const std::string good = users::Serialise(records, 3);
  Spit(StorePath(), good);
  HANDLE h = Open();
  EXPECT_EQ(AllNames(h), names);
  const size_t edge = users::Records::kBlockRecords;  // the first user of the second block
  char rec[USER_RECORD_SIZE];
  // Type-ahead on the full name of the second block's first user returns exactly its index, edge.
  EXPECT_EQ(SMSFindFirstUserRecord(h, names[edge].c_str(), rec), (int)edge);
  // The added name shares names[edge - 1] as a prefix and is longer, so it sorts right after it.
  // At the first differing digit it is still below names[edge], so it lands on the block edge.
  Add(h, names[edge - 1] + "x");  // sorts between the last of one block and the first of the next
  ASSERT_TRUE(SMSDeleteUser(h, names[edge].c_str()));
  ASSERT_TRUE(SMSDeleteUser(h, names[0].c_str()));
  // Builds the expected list: drop names[0], so names[k] moves to k - 1. Then insert the new name
  // at edge - 1, just before names[edge], and erase names[edge], which now sits at edge.
  std::vector<std::string> changed(names.begin() + 1, names.end());
  changed.insert(changed.begin() + (long)edge - 1, names[edge - 1] + "x");
  changed.erase(changed.begin() + (long)edge);
  EXPECT_EQ(AllNames(h), changed);
  // A second handle opened after the changes reads the same order, so the changes reached the
  // files and not only this handle's view.
  HANDLE other = Open(GENERIC_READ);
  EXPECT_EQ(AllNames(other), changed);
  // The uppercase "X" still finds the added name, at edge - 1 because names[0] is gone.
  EXPECT_EQ(SMSFindFirstUserRecord(other, (names[edge - 1] + "X").c_str(), rec), (int)edge - 1);
  // Every handle is closed before the file is rewritten by hand.
  for (HANDLE x : open_) SMSCloseUserFile(x);
  open_.clear();

  // the same name on both sides of the edge, behind a checksum that fits
  std::string repeated = good;
  // This is the offset of the second block's first record: the header plus edge whole records.
  // Copying the record before it over it gives both sides of the edge the same name.
  size_t at = users::kHeaderSize + edge * USER_RECORD_SIZE;
  repeated.replace(at, USER_RECORD_SIZE, good, at - USER_RECORD_SIZE, USER_RECORD_SIZE);
  // Recomputes the checksum over everything after the header and stores it low byte first in
  // header bytes 24 to 31. Only the repeated name is then wrong, so the refusal must come from the
  // order check.
  uint64_t sum = users::Checksum(std::string_view(repeated).substr(users::kHeaderSize));
  for (int i = 0; i < 8; ++i) repeated[24 + i] = (char)(sum >> (8 * i));
  // Removing the journal written by the changes above lets the store file alone decide the
  // contents. That is why the last check expects the original names and not the changed ones.
  DeleteFileA(JournalPath().c_str());
  Spit(StorePath(), repeated);
  HANDLE x = nullptr;
  EXPECT_FALSE(SMSOpenUserFile(&x, GENERIC_READ | GENERIC_WRITE));
  // The refused file is left byte for byte as it was written.
  EXPECT_EQ(Slurp(StorePath()), repeated);
  Spit(StorePath(), good);
  EXPECT_EQ(AllNames(Open()), names);
}

TEST_F(UserStore, StoreDamagedWhileOpenReadsEmptyAndRefusesWrites) {
  HANDLE h = Open();
  Add(h, "lee");
  // Cutting 7 bytes off the journal's end damages the store under the still-open handle h.
  std::string good = Slurp(JournalPath());
  std::string cut = good.substr(0, good.size() - 7);
  Spit(JournalPath(), cut);
  Sleep(1100);  // a file replaced by hand is noticed within a second
  // While the journal is damaged, the open handle behaves as an empty store for count, lookup and
  // type-ahead.
  EXPECT_EQ(SMSGetRecordCount(h), 0);
  char rec[USER_RECORD_SIZE];
  EXPECT_FALSE(SMSFindUserRecord(h, "lee", rec));
  EXPECT_EQ(SMSFindFirstUserRecord(h, "l", rec), -1);
  // Adding is refused, and the damaged journal is not touched.
  EXPECT_FALSE(SMSAddUser(h, Record("max").data()));
  EXPECT_EQ(Slurp(JournalPath()), cut);
  // Writing the good bytes back brings lee back to the same handle after the next check interval.
  Spit(JournalPath(), good);
  Sleep(1100);
  EXPECT_EQ(SMSGetRecordCount(h), 1);
}

// Starts the helper from this test's private directory, so it shares the
// program-data directory and with it the store.
HANDLE StartAdder(const std::string& prefix, int count) {
  // Copies the helper into the test program directory, overwriting any earlier copy, and runs it
  // with the prefix and count as its two arguments.
  std::string exe = tarvex::test::ProgramDirForTests() + "USERADDER.EXE";
  CopyFileA((tarvex::test::OriginBinDir() + "fixtures\\useradder\\USERADDER.EXE").c_str(), exe.c_str(), FALSE);
  std::string cmd = "\"" + exe + "\" " + prefix + " " + std::to_string(count);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // No handles are inherited. The thread handle is closed at once, so only the process handle is
  // left for Finish to wait on and close.
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      tarvex::test::ProgramDirForTests().c_str(), &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

DWORD Finish(HANDLE process) {
  // The code stays 99 if the process has not ended within 120 s, so a hang is never read as exit
  // code 0. The handle is closed in every case, so callers must not reuse it.
  DWORD code = 99;
  if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

TEST_F(UserStore, TwoProcessesAndThisOneAddingAtOnceLoseNothing) {
  const int each = 180;  // 540 changes: the journal is folded into the store on the way
  // Both helpers start before this process opens its handle, so all three add at the same time.
  // Distinct prefixes mean no add replaces another.
  HANDLE p = StartAdder("p", each);
  HANDLE q = StartAdder("q", each);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  HANDLE h = Open();
  for (int i = 0; i < each; ++i) Add(h, "t" + std::to_string(i));
  EXPECT_EQ(Finish(p), 0u);
  EXPECT_EQ(Finish(q), 0u);

  std::set<std::string> expected;
  for (const char* prefix : {"p", "q", "t"})
    for (int i = 0; i < each; ++i) expected.insert(prefix + std::to_string(i));
  std::vector<std::string> names = AllNames(h);
  // Equal size and equal sets together show that no name was lost or doubled.
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  // Names must be strictly increasing under _stricmp: the merged store keeps case-insensitive
  // order with no duplicates.
  for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(_stricmp(names[i - 1].c_str(), names[i].c_str()), 0);
  // the file on disk is whole: a fresh handle opens and reads every record
  HANDLE fresh = Open(GENERIC_READ);
  EXPECT_EQ(SMSGetRecordCount(fresh), (int)expected.size());
  // The store file itself holds more than 512 records, so journal entries were folded into it
  // during the run.
  EXPECT_GT(Slurp(StorePath()).size(), 512u * USER_RECORD_SIZE);
}

TEST_F(UserStore, AnOpenHandleSeesAnotherProcesssUsers) {
  // This handle is opened before the helper runs, and the helper's users then appear through it
  // without reopening.
  HANDLE h = Open(GENERIC_READ);
  EXPECT_EQ(SMSGetRecordCount(h), 0);
  EXPECT_EQ(Finish(StartAdder("x", 3)), 0u);
  EXPECT_EQ(AllNames(h), (std::vector<std::string>{"x0", "x1", "x2"}));
  char rec[USER_RECORD_SIZE];
  ASSERT_TRUE(SMSFindUserRecord(h, "X1", rec));
  // The full-name field shows the helper writes "Added by " followed by its prefix.
  EXPECT_STREQ(rec + 102, "Added by x");
}

TEST_F(UserStore, StoreFollowsUsersDirOfTheConfiguration) {
  std::string ini = tarvex::test::ProgramDirForTests() + "elsewhere.ini";
  std::string dir = tarvex::test::ProgramDirForTests() + "OtherUsers";
  CreateDirectoryA(dir.c_str(), nullptr);
  // Points the library at a private ini whose UsersDir names OtherUsers. Passing nullptr
  // afterwards restores the default before the checks.
  WritePrivateProfileStringA("PELDOR", "UsersDir", dir.c_str(), ini.c_str());
  SMSIniSetFilename(ini.c_str());
  HANDLE h = Open();
  Add(h, "nina");
  SMSIniSetFilename(nullptr);
  // The directory string has no trailing backslash, hence the added one. The journal exists only
  // there, not in the default USERS directory.
  EXPECT_NE(GetFileAttributesA((dir + "\\USERSTORE.JNL").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(JournalPath().c_str()), INVALID_FILE_ATTRIBUTES);
}
TEST_F(UserStore, OpeningToReadCreatesNeitherTheDirectoryNorTheLock) {
  const std::string dir = UsersDirectory();
  // RemoveDirectoryA fails on a non-empty directory, so the three files go first.
  for (const char* f : {"USERSTORE.DAT", "USERSTORE.JNL", "USERSTORE.LCK"}) DeleteFileA((dir + f).c_str());
  ASSERT_TRUE(RemoveDirectoryA(dir.c_str()));
  // A reader on a missing directory still gets a handle to an empty store. It cannot add, and the
  // directory is not created.
  HANDLE h = Open(GENERIC_READ);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SMSGetRecordCount(h), 0);
  char rec[USER_RECORD_SIZE];
  EXPECT_FALSE(SMSGetUserRecord(h, 0, rec));
  EXPECT_FALSE(SMSAddUser(h, Record("x").data()));
  EXPECT_EQ(GetFileAttributesA(dir.c_str()), INVALID_FILE_ATTRIBUTES);

  // an existing directory without a store gets no lock file from a reader either
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  HANDLE r = Open(GENERIC_READ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SMSGetRecordCount(r), 0);
  EXPECT_EQ(GetFileAttributesA((dir + "USERSTORE.LCK").c_str()), INVALID_FILE_ATTRIBUTES);
  // a writer still makes the store, and a reader opened afterwards sees its users
  HANDLE w = Open();
  Add(w, "olga");
  HANDLE later = Open(GENERIC_READ);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(AllNames(later), std::vector<std::string>{"olga"});
}
}  // namespace
