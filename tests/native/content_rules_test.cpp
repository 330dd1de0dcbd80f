#include "monitor/content_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
TEST(ContentRules, LocationsThatStayInside) {
  struct Case {
    const char* path;
    bool contained;
  } cases[] = {
      {"a.jpg", true},
      {"sub\\m1\\image.jpg", true},
      {"sub/m1/image.jpg", true},
      {"m.1\\.hidden", true},
      {"", false},
      {"..", false},
      {"..\\a.jpg", false},
      {"sub\\..\\..\\a.jpg", false},
      {"sub/../a.jpg", false},
      {"sub\\.\\a.jpg", false},
      {"sub\\.. \\a.jpg", false},   // Windows trims the blank: ".." again
      {"sub\\...\\a.jpg", false},
      {"sub\\a.jpg.", false},
      {"\\Windows\\win.ini", false},
      {"/etc/passwd", false},
      {"\\\\host\\share\\a.jpg", false},
      {"\\\\?\\C:\\a.jpg", false},
      {"C:\\a.jpg", false},
      {"C:a.jpg", false},
      {"a.txt:stream", false},
      {"a.txt::$DATA", false},
      {"sub\\\\a.jpg", false},
      {"sub\\", false},
      {"sub\\*.jpg", false},
      {"sub\\a\x01.jpg", false},
      {"CON", false},
      {"sub\\nul.txt", false},
      {"COM1.jpg", false},
      {"lpt9", false},
      {"COM10.jpg", true},
      {"console.txt", true},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::IsContainedRelativePath(c.path), c.contained) << c.path;
}

TEST(ContentRules, TypesTheShellWouldRun) {
  struct Case {
    const char* name;
    const char* pathext;
    bool executable;
  } cases[] = {
      {"a.exe", "", true},       {"A.EXE", "", true},       {"x\\a.com", "", true},     {"a.bat", "", true},
      {"a.cmd", "", true},       {"a.scr", "", true},       {"a.pif", "", true},        {"a.js", "", true},
      {"a.vbs", "", true},       {"a.wsf", "", true},       {"a.ps1", "", true},        {"a.msi", "", true},
      {"a.lnk", "", true},       {"a.hta", "", true},       {"a.cpl", "", true},        {"a.jar", "", true},
      {"a.reg", "", true},       {"a.url", "", true},       {"a.exe.", "", true},       {"a.exe  ", "", true},
      {"a.jpg.exe", "", true},   {"a.jpg", "", false},      {"a.txt", "", false},       {"a.smil", "", false},
      {"exe", "", false},        {"m.exe\\a", "", false},   {"a.tool", ".COM;.TOOL", true},
      {"a.tool", ".COM;.TOOLS", false}, {"a.jpg", ";;.;", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tarvex::IsExecutableType(c.name, c.pathext), c.executable) << c.name << " / " << c.pathext;
}

TEST(ContentRules, ContentDirectoryOfAHeaderFile) {
  struct Case {
    const char* header;
    std::optional<std::string> dir;
  } cases[] = {
      {"m1.HDR", "m1"},
      {"sub\\m1.HDR", "sub\\m1"},
      {"sub\\m1.x.HDR", "sub\\m1.x"},
      {".HDR", std::nullopt},          // would name the MMS-IN directory itself
      {"sub\\.HDR", std::nullopt},     // would name the subdirectory
      {"sub.d\\m1", std::nullopt},     // the only dot is a directory's
      {"m1", std::nullopt},
      {"..\\m1.HDR", std::nullopt},
      {"sub\\...HDR", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::MmsContentDirectory(c.header), c.dir) << c.header;
}
}  // namespace
