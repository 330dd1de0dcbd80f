#include "monitor/mms_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using tarvex::MmsObjectViewer;

TEST(MmsHeader, ListedHeaders) {
  struct Case {
    std::string file, sender, recipient, subject;
  } cases[] = {
      {"From: +15551234567/TYPE=PLMN\r\nto:  x\r\nSubject: Hi there \r\n", "+15551234567", "x", "Hi there "},
      {"  FROM:a@b.example/type=email\nTo: 1/TYPE=PLMN/TYPE=x\n", "a@b.example", "1", ""},
      // a later line of the same header replaces an earlier one
      {"From: first\r\nFrom: second\r\nSubject: one\r\nSubject:two\r\n", "second", "", "two"},
      {"Subject: " + std::string(600, 's') + "\r\nFrom: " + std::string(200, 'f') + "\r\n", std::string(149, 'f'),
       "", std::string(499, 's')},
      {"X-From: no\r\nContent-Type: x\r\n", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    tarvex::MmsHeaders h = tarvex::ParseMmsHeaders(c.file);
    EXPECT_EQ(h.sender, c.sender) << c.file;
    EXPECT_EQ(h.recipient, c.recipient) << c.file;
    EXPECT_EQ(h.subject, c.subject) << c.file;
  }
}

TEST(MmsHeader, OnlyTheFirst8191BytesAreRead) {
  std::string line = "X-TarvexMMS-Content-Location: sub\\m1\\a.txt;text/plain\r\n";
  std::string file = "From: early\r\n" + line;
  while (file.size() < 8191 - 8) file += ' ';
  file += "From: late\r\n" + line;  // "From: la" is inside the limit, the rest beyond
  while (file.size() < 20000) file += line;
  EXPECT_EQ(tarvex::ParseMmsHeaders(file).sender, "la");
  EXPECT_EQ(tarvex::ParseMmsContentObjects(file).size(), 1u);
}

TEST(MmsHeader, ContentObjectLinesAndViewers) {
  struct Case {
    const char* value;
    const char* location;
    const char* type;
    const char* line;
    MmsObjectViewer viewer;
  } cases[] = {
      {"sub\\m1\\image.jpg;image/jpeg;Name=a", "sub\\m1\\image.jpg", "image/jpeg",
       "image.jpg (image/jpeg)\tsub\\m1\\image.jpg", MmsObjectViewer::Shell},
      {"sub\\m1\\text_0001;text/plain", "sub\\m1\\text_0001", "text/plain", "text_0001 (text/plain)\tsub\\m1\\text_0001",
       MmsObjectViewer::Notepad},
      {"sub\\m1\\a.txt;text/plain", "sub\\m1\\a.txt", "text/plain", "a.txt (text/plain)\tsub\\m1\\a.txt",
       MmsObjectViewer::Shell},
      {"sub\\m1\\pres.smil;application/smil", "sub\\m1\\pres.smil", "application/smil",
       "pres.smil (application/smil)\tsub\\m1\\pres.smil", MmsObjectViewer::Notepad},
      {"sub\\m1\\photo.png", "sub\\m1\\photo.png", "", "photo.png\tsub\\m1\\photo.png", MmsObjectViewer::Shell},
      {"plain.gif;", "plain.gif", "", "plain.gif\tplain.gif", MmsObjectViewer::Shell},
      // a dot in a directory above does not give the object a type
      {"m.1\\text_0002;TEXT/plain", "m.1\\text_0002", "TEXT/plain", "text_0002 (TEXT/plain)\tm.1\\text_0002",
       MmsObjectViewer::Notepad},
      // what the shell would run goes to Notepad
      {"sub\\m1\\run.exe;image/jpeg", "sub\\m1\\run.exe", "image/jpeg", "run.exe (image/jpeg)\tsub\\m1\\run.exe",
       MmsObjectViewer::Notepad},
      {"sub\\m1\\x.JS;text/plain", "sub\\m1\\x.JS", "text/plain", "x.JS (text/plain)\tsub\\m1\\x.JS",
       MmsObjectViewer::Notepad},
      {"sub\\m1\\go.lnk", "sub\\m1\\go.lnk", "", "go.lnk\tsub\\m1\\go.lnk", MmsObjectViewer::Notepad},
      {"sub\\m1\\noext;image/jpeg", "sub\\m1\\noext", "image/jpeg", "noext (image/jpeg)\tsub\\m1\\noext",
       MmsObjectViewer::Notepad},
      // outside the MMS-IN directory: listed, never opened
      {"..\\..\\Windows\\win.ini;text/plain", "..\\..\\Windows\\win.ini", "text/plain",
       "win.ini (text/plain)\t..\\..\\Windows\\win.ini", MmsObjectViewer::None},
      {"C:\\boot.ini", "C:\\boot.ini", "", "boot.ini\tC:\\boot.ini", MmsObjectViewer::None},
      {"\\\\host\\share\\a.jpg;image/jpeg", "\\\\host\\share\\a.jpg", "image/jpeg",
       "a.jpg (image/jpeg)\t\\\\host\\share\\a.jpg", MmsObjectViewer::None},
      {"sub\\a.txt:evil.exe;text/plain", "sub\\a.txt:evil.exe", "text/plain",
       "a.txt:evil.exe (text/plain)\tsub\\a.txt:evil.exe", MmsObjectViewer::None},
  };
  for (const Case& c : cases) {
    std::string file = "From: a\r\nX-TarvexMMS-Content-Location:  " + std::string(c.value) + "\r\nSubject: b\r\n";
    auto objects = tarvex::ParseMmsContentObjects(file);
    ASSERT_EQ(objects.size(), 1u) << c.value;
    EXPECT_EQ(objects[0].location, c.location);
    EXPECT_EQ(objects[0].type, c.type);
    EXPECT_EQ(objects[0].DisplayLine(), c.line);
    EXPECT_EQ(tarvex::ChooseMmsObjectViewer(objects[0], ".COM;.EXE;.BAT"), c.viewer) << c.value;
  }
  // PATHEXT adds its own types
  tarvex::MmsContentObject custom{"sub\\tool.xyz", "image/png"};
  EXPECT_EQ(tarvex::ChooseMmsObjectViewer(custom, ".COM;.EXE"), MmsObjectViewer::Shell);
  EXPECT_EQ(tarvex::ChooseMmsObjectViewer(custom, ".COM; .XYZ ;.EXE"), MmsObjectViewer::Notepad);
}
}  // namespace
