// The library's cached INI reads against the system's own
// GetPrivateProfileStringA, and the cache against changes made behind its back.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "contracts/userstore.h"
#include "tests/support/tempdir.h"

namespace {
std::string Escaped(const std::string& s) {
  std::string r;
  char b[8];
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      r.push_back((char)c);
    } else {
      snprintf(b, sizeof b, "\\x%02X", c);
      r += b;
    }
  }
  return r;
}

struct Query {
  const char* section;
  const char* key;
  const char* def;
  DWORD size;
};

std::string Show(const Query& q) {
  auto s = [](const char* p) { return p ? "\"" + Escaped(p) + "\"" : std::string("null"); };
  return "(" + s(q.section) + ", " + s(q.key) + ", " + s(q.def) + ", " + std::to_string(q.size) + ")";
}

// Both readers on the same file; buffers carry a guard beyond the size.
void ExpectSameAsSystem(const std::string& file, const std::string& content, const Query& q) {
  std::vector<char> mine(q.size + 8, '\x7E'), sys(q.size + 8, '\x7E');
  DWORD a = SMSIniGetProfileString(q.section, q.key, q.def, mine.data(), q.size);
  DWORD b = GetPrivateProfileStringA(q.section, q.key, q.def, sys.data(), q.size, file.c_str());
  EXPECT_EQ(a, b) << "file \"" << Escaped(content) << "\" query " << Show(q);
  EXPECT_TRUE(mine == sys) << "file \"" << Escaped(content) << "\" query " << Show(q) << " mine \""
      << Escaped(std::string(mine.begin(), mine.end())) << "\" system \""
      << Escaped(std::string(sys.begin(), sys.end())) << "\"";
}

class IniCache : public testing::Test {
 protected:
  void TearDown() override { SMSIniSetFilename(nullptr); }
  // Each content gets a file of its own: the system's cache keys on names.
  std::string Use(const std::string& content) {
    std::string file = dir_.File("f" + std::to_string(counter_++) + ".ini");
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, content.data(), (DWORD)content.size(), &put, nullptr);
    CloseHandle(h);
    SMSIniSetFilename(file.c_str());
    return file;
  }
  tarvex::test::TempDir dir_;
  int counter_ = 0;
};

const char* const kTrickyFiles[] = {
    "[PELDOR]\r\nQDir=C:\\Q\r\nName = spaced value  \r\n\tIndented=\tx\t\r\n",
    "top=1\r\n[S]\r\nk=\"quoted\"\r\nq='single'\r\nh=\"half\r\nm=\"a'\r\nn=\"\"\r\no=\"\r\nlong=abcdefghij\r\n",
    "[ S ]\r\nk=1\r\n[s]\r\nk=2\r\nj=3\r\n[S]\r\nz=4\r\n",
    "[A]\r\nK=1\r\nk=2\r\nnovalue\r\n=empty name\r\n;comment=3\r\nlast=\r\n",
    "[A\r\nk=1\r\n[]\r\nb=2\r\n[B]x\r\nc=3\r\n[C] ] \r\nd=4\r\n",
    "[A]\rk=1\r\r\nj=2\n\n\n[B]\nx=\x1a1\x1a\r\n",
    "[\xC9t\xE9]\r\n\xC9=upper\r\nv=caf\xE9\r\nw=\x81\x8D\x8F\x90\x9D\xA0\r\n",
    "[One]\r\na=1\r\n[Two]\r\n[Three]\r\nb=2\r\n[Four]\r\n",
    "",
    "no sections at all\r\nk=v\r\n",
};

const Query kTrickyQueries[] = {
    {"PELDOR", "QDir", "", 260},   {"peldor", "qdir", "", 260},     {" PELDOR ", " QDir ", "", 260},
    {"PELDOR", "Name", "", 260},   {"PELDOR", "Indented", "", 260}, {"PELDOR", "missing", "def  ", 260},
    {"S", "k", "", 260},           {"S", "k", "", 7},               {"S", "k", "", 6},
    {"S", "k", "", 5},             {"S", "k", "", 2},               {"S", "k", "", 1},
    {"S", "q", "", 260},           {"S", "h", "", 260},             {"S", "m", "", 260},
    {"S", "n", "", 260},           {"S", "o", "", 260},             {"S", "long", "", 5},
    {"S", "j", "\"dq\"", 260},     {"S", "j", "  ", 260},           {"S", "j", nullptr, 260},
    {"", "top", "", 260},          {" S ", "k", "", 260},           {"s", "z", "", 260},
    {"A", "k", "", 260},           {"A", "novalue", "dflt", 260},   {"A", "", "dflt", 260},
    {"A", ";comment", "", 260},    {"A", "last", "dflt", 260},      {"A", nullptr, "", 260},
    {"A", nullptr, "", 6},         {"A", nullptr, "", 4},           {"A", nullptr, "", 3},
    {"A", nullptr, "", 2},         {"A", nullptr, "none", 260},     {"Q", nullptr, "none", 260},
    {" A", nullptr, "x", 260},     {nullptr, nullptr, "", 260},     {nullptr, "k", "x", 260},
    {nullptr, nullptr, "", 12},    {nullptr, nullptr, "", 9},       {nullptr, nullptr, "", 5},
    {nullptr, nullptr, "", 3},     {nullptr, nullptr, "", 2},       {nullptr, nullptr, "", 1},
    {"A", "k", "", 260},           {"B", "x", "", 260},             {"B", "c", "", 260},
    {"C] ", "d", "", 260},         {"C", "d", "", 260},             {"[A", "k", "", 260},
    {"\xE9T\xC9", "\xE9", "", 260}, {"\xC9t\xE9", "w", "", 260},    {"\xC9t\xE9", "v", "", 4},
    {"Q", nullptr, "  x  ", 260},  {"Q", nullptr, "\"q\"", 260},     {"Q", nullptr, "'q'  ", 260},
    {"Q", "k", "'q'  ", 260},      {"Q", "k", "  x  ", 260},        {"Q", nullptr, "   ", 260},
    {"Two", nullptr, "empty", 260}, {"Four", nullptr, "", 260},     {"Three", "b", "", 260},
};

TEST_F(IniCache, TrickyFilesReadAsTheSystemReadsThem) {
  for (const char* content : kTrickyFiles) {
    std::string file = Use(content);
    for (const Query& q : kTrickyQueries) ExpectSameAsSystem(file, content, q);
  }
}

TEST_F(IniCache, RandomFilesReadAsTheSystemReadsThem) {
  std::mt19937 rng(20121130);
  const char* const pieces[] = {"[", "]", "=", " ", "\t", "\r\n", "\n", "\r", "a", "A", "b",  "k",
                                "K", "\"", "'", ";", "\x1a", "a=", "[a]", "[b]\r\n", "k=", "\xE9", "\xC9", "x"};
  const char* const names[] = {nullptr, "a", "A", " a ", "b", "k", "", "[a", "ab", "\xE9", "K ", "a]"};
  const char* const defs[] = {nullptr, "", "d", "  x  ", "\"q\"", "'", "   ", "'dd'"};
  const DWORD sizes[] = {1, 2, 3, 4, 5, 8, 64};
  for (int f = 0; f < 600; ++f) {
    std::string content;
    int n = (int)(rng() % 40);
    for (int i = 0; i < n; ++i) content += pieces[rng() % std::size(pieces)];
    std::string file = Use(content);
    for (int i = 0; i < 40; ++i) {
      Query q{names[rng() % std::size(names)], names[rng() % std::size(names)], defs[rng() % std::size(defs)],
              sizes[rng() % std::size(sizes)]};
      ExpectSameAsSystem(file, content, q);
    }
    if (HasFailure()) break;
  }
}

TEST_F(IniCache, MissingFileGivesTheDefault) {
  SMSIniSetFilename(dir_.File("absent.ini").c_str());
  char buf[32];
  EXPECT_EQ(SMSIniGetProfileString("PELDOR", "QDir", "fallback", buf, sizeof buf), 8u);
  EXPECT_STREQ(buf, "fallback");
}

std::string Get(const char* section, const char* key) {
  char buf[64] = {};
  SMSIniGetProfileString(section, key, "", buf, sizeof buf);
  return buf;
}

void Overwrite(const std::string& file, const std::string& content, const FILETIME* keep) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  WriteFile(h, content.data(), (DWORD)content.size(), &put, nullptr);
  if (keep) SetFileTime(h, nullptr, nullptr, keep);
  CloseHandle(h);
}

FILETIME WriteTime(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA a = {};
  GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &a);
  return a.ftLastWriteTime;
}

TEST_F(IniCache, SeesAChangeOfSize) {
  std::string file = Use("[PELDOR]\r\nKey=one\r\n");
  EXPECT_EQ(Get("PELDOR", "Key"), "one");
  WritePrivateProfileStringA("PELDOR", "Key", "three", file.c_str());
  EXPECT_EQ(Get("PELDOR", "Key"), "three");
}

TEST_F(IniCache, SeesAChangeThatKeepsSizeAndWriteTime) {
  std::string file = Use("[PELDOR]\r\nKey=aaa\r\n");
  EXPECT_EQ(Get("PELDOR", "Key"), "aaa");
  FILETIME before = WriteTime(file);
  Overwrite(file, "[PELDOR]\r\nKey=bbb\r\n", &before);
  FILETIME after = WriteTime(file);
  ASSERT_EQ(CompareFileTime(&before, &after), 0);
  EXPECT_EQ(Get("PELDOR", "Key"), "bbb");
}

TEST_F(IniCache, SeesAFileThatDisappearsAndReturns) {
  std::string file = Use("[PELDOR]\r\nKey=here\r\n");
  EXPECT_EQ(Get("PELDOR", "Key"), "here");
  ASSERT_TRUE(DeleteFileA(file.c_str()));
  EXPECT_EQ(Get("PELDOR", "Key"), "");
  Overwrite(file, "[PELDOR]\r\nKey=back\r\n", nullptr);
  EXPECT_EQ(Get("PELDOR", "Key"), "back");
}

TEST_F(IniCache, SeesAnOldFileReplacedByAnotherOldFile) {
  // Both files carry write times long past, as a copied-in backup would.
  std::string file = Use("[PELDOR]\r\nKey=first\r\n");
  FILETIME old;
  SYSTEMTIME st = {2010, 1, 5, 1, 12, 0, 0, 0};
  SystemTimeToFileTime(&st, &old);
  Overwrite(file, "[PELDOR]\r\nKey=first\r\n", &old);
  EXPECT_EQ(Get("PELDOR", "Key"), "first");
  st.wHour = 13;
  SystemTimeToFileTime(&st, &old);
  Overwrite(file, "[PELDOR]\r\nKey=other\r\n", &old);
  EXPECT_EQ(Get("PELDOR", "Key"), "other");
}

TEST_F(IniCache, AllNullCallReturnsZeroAndLaterReadsStillWork) {
  std::string file = Use("[PELDOR]\r\nKey=v1\r\n");
  EXPECT_EQ(Get("PELDOR", "Key"), "v1");
  EXPECT_EQ(SMSIniGetProfileString(nullptr, nullptr, nullptr, nullptr, 0), 0u);
  WritePrivateProfileStringA("PELDOR", "Key", "v2", file.c_str());
  EXPECT_EQ(Get("PELDOR", "Key"), "v2");
}

TEST_F(IniCache, BomFileIsReadThroughTheSystem) {
  std::string content = "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n";
  std::string file = Use(content);
  ExpectSameAsSystem(file, content, {"S", "k", "", 64});
  ExpectSameAsSystem(file, content, {nullptr, nullptr, "", 64});
}

TEST_F(IniCache, TheTwoFilesAreKeptApart) {
  std::string sms = Use("[PELDOR]\r\nWho=sms\r\n");
  std::string mmsc = dir_.File("MMSC.INI");
  Overwrite(mmsc, "[PELDOR]\r\nWho=mmsc\r\n", nullptr);
  MMSCIniSetFilename(mmsc.c_str());
  char buf[16];
  MMSCIniGetProfileString("PELDOR", "Who", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "mmsc");
  EXPECT_EQ(Get("PELDOR", "Who"), "sms");
  MMSCIniSetFilename(nullptr);
}

}  // namespace
