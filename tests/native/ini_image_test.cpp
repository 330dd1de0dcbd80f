// Reads of an in-memory INI image; the Windows tests hold the same reads
// against the system's reader case by case.
#include "dlls/userstore/core/ini_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using tarvex::ini::Image;

struct Read {
  uint32_t count;
  std::string text;  // up to and including the zero after count
};

Read Get(const Image& img, const char* section, const char* key, const char* def, uint32_t size) {
  std::string buf(size + 4, '~');
  uint32_t n = img.GetString(section, key, def, buf.data(), size);
  return {n, buf.substr(0, n + 1)};
}

const char kFile[] =
    "[PELDOR]\r\n"
    "QDir = C:\\Queue\\  \r\n"
    "Quoted=\"  kept  \"\r\n"
    "Single='x'\r\n"
    "Long=abcdefghij\r\n"
    "bare\r\n"
    "[ Second ]\r\n"
    "a=1\r\n"
    "[second]\r\n"
    "b=2\r\n";

TEST(IniImage, ValuesAsTheSystemGivesThem) {
  Image img = Image::Parse(kFile);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    uint32_t size;
    uint32_t count;
    std::string text;
  } cases[] = {
      {"PELDOR", "QDir", "", 260, 9, std::string("C:\\Queue\\\0", 10)},
      {"peldor", " qdir ", "", 260, 9, std::string("C:\\Queue\\\0", 10)},
      {"PELDOR", "Quoted", "", 260, 8, std::string("  kept  \0", 9)},
      {"PELDOR", "Single", "", 260, 1, std::string("x\0", 2)},
      {"PELDOR", "Long", "", 5, 4, std::string("abcd\0", 5)},
      {"PELDOR", "Long", "", 1, 0, std::string("\0", 1)},
      {"PELDOR", "bare", "dflt", 260, 4, std::string("dflt\0", 5)},
      {"PELDOR", "none", "d  ", 260, 1, std::string("d\0", 2)},
      {"PELDOR", "none", nullptr, 260, 0, std::string("\0", 1)},
      {"Second", "a", "", 260, 1, std::string("1\0", 2)},
      {"Second", "b", "", 260, 0, std::string("\0", 1)},  // only the first of repeated sections
      {"Missing", "a", "def", 260, 3, std::string("def\0", 4)},
      {"PELDOR", nullptr, "", 260, 24, std::string("QDir\0Quoted\0Single\0Long\0\0", 25)},
      {nullptr, nullptr, "", 260, 21, std::string("PELDOR\0Second\0second\0\0", 22)},
      {nullptr, nullptr, "", 10, 8, std::string("PELDOR\0S\0", 9)},
  };
  for (const Case& c : cases) {
    Read r = Get(img, c.section, c.key, c.def, c.size);
    EXPECT_EQ(r.count, c.count) << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
    EXPECT_EQ(r.text, c.text) << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
  }
}

TEST(IniImage, EmptyImageGivesDefaults) {
  Image img = Image::Parse("");
  Read r = Get(img, "PELDOR", "QDir", "x", 16);
  EXPECT_EQ(r.count, 1u);
  EXPECT_EQ(r.text, std::string("x\0", 2));
  EXPECT_EQ(Get(img, nullptr, nullptr, "", 16).count, 0u);
}

TEST(IniImage, NoBufferNoWrite) {
  Image img = Image::Parse(kFile);
  char c = '~';
  EXPECT_EQ(img.GetString("PELDOR", "QDir", "", nullptr, 10), 0u);
  EXPECT_EQ(img.GetString("PELDOR", "QDir", "", &c, 0), 0u);
  EXPECT_EQ(c, '~');
}

TEST(IniImage, SectionNamesAndValues) {
  Image img = Image::Parse("[Op One]\r\nAPN = internet \r\nMMSURL=\"http://mms/\"\r\n[Op Two]\r\n");
  EXPECT_EQ(img.SectionNames(), (std::vector<std::string>{"Op One", "Op Two"}));
  EXPECT_EQ(img.Value("op one", "apn"), "internet");
  EXPECT_EQ(img.Value("Op One", "MMSURL"), "http://mms/");
  EXPECT_EQ(img.Value("Op Two", "APN"), "");
}

TEST(IniImage, FilesTheSystemMustRead) {
  EXPECT_TRUE(tarvex::ini::NeedsSystemReader("\xEF\xBB\xBF[a]"));
  EXPECT_TRUE(tarvex::ini::NeedsSystemReader("\xFF\xFE[\0a\0]\0"));
  EXPECT_TRUE(tarvex::ini::NeedsSystemReader(std::string("[a]\0k=1", 7)));
  EXPECT_FALSE(tarvex::ini::NeedsSystemReader("[a]\r\nk=\xE9\r\n"));
}
}  // namespace
