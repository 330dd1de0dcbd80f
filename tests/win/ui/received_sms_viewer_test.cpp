// The received SMS viewer opened directly, on an SMS-IN directory the test
// fills: statuses, decoded texts, order, the walk's clean-up, View and Delete.
#include <windows.h>

#include <gtest/gtest.h>

#include "dialogs/DIALOG_SMSQ.h"
#include "monitor/message_viewers.h"
#include "tests/support/controls.h"
#include "tests/support/message_viewer_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/window_driver.h"

namespace {
using namespace tarvex::test;
constexpr const char* kCaption = "Received SMS Messages";

void RunViewer(const std::function<void(HWND)>& act) {
  WindowDriver driver;
  driver.When(kCaption, [&](HWND d) {
    act(d);
    PostClickButton(d, IDOK);
  });
  tarvex::OpenReceivedSmsViewer(nullptr);
  EXPECT_EQ(driver.Pending(), 0u);
}

// Converts to the active code page, so expected texts match what the list shows under that page.
// The 256-byte buffer is ample for the short literals here.
std::string Ansi(const wchar_t* text) {
  char buf[256] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, buf, sizeof buf, nullptr, nullptr);
  return buf;
}

// The extra keys come before Data, inside the same [SMS-IN] section. Sender and PhoneNumber are
// fixed for every file.
std::string Received(const std::string& data, const std::string& extra = "") {
  return "[SMS-IN]\r\nSender=+4477\r\nPhoneNumber=12345\r\n" + extra + "Data=" + data + "\r\n";
}

// The row of the message with this ID (the order is the one chosen last).
int RowOf(HWND d, const std::string& id) {
  std::vector<std::string> ids = ListColumn(d, 0);
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return (int)i;
  // Records a failure and returns -1 instead of stopping the test.
  ADD_FAILURE() << "no row " << id;
  return -1;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs first in this program: the sort key lives for the process.
TEST(ReceivedSmsViewer, ListsDecodedTextsNewestFirst) {
  MessageDirs dirs;
  struct File {
    const char* name;
    std::string content;
    int minutesAgo;
    const char* status;
    std::string text;
  } files[] = {
      {"m1.IN", Received("004100420043", "binary=Yes\r\ndcs=08\r\n"), 60, "Queued", "ABC"},
      {"m1.SMS", Received("caf\xC3\xA9 \\r\\nok"), 50, "Received", Ansi(L"caf\u00e9 \r\nok")},
      {"Modem-1\\m2.REC", Received("0A0B", "binary=1\r\ndcs=04\r\n"), 40, "Queued", "0A0B"},
      {"Modem-1\\m3.SMS", Received("C8329BFD06", "binary=true\r\ndcs=F0\r\n"), 30, "Received", "Hello"},
      {"m4.SMS", Received("00410000004200", "binary=Yes\r\ndcs=18\r\n"), 20, "Received", "A"},
      {"m5.SMS", Received("\xE2\x82\xAC\xE4\xB8\x80"), 10, "Received", Ansi(L"\u20ac\u4e00")},
      {"nosection.SMS", "nothing here\r\n", 5, "Received", ""},
  };
  // The table is in age order from oldest to newest. A .SMS file shows Received, while .IN and
  // .REC files show Queued.
  for (const File& f : files) WriteAgedFile(dirs.smsIn + f.name, f.content, f.minutesAgo);
  // Two levels down and a .TXT file: neither is counted, leaving seven.
  WriteAgedFile(dirs.smsIn + "Modem-1\\deeper\\m9.SMS", Received("deep"), 1);
  WriteAgedFile(dirs.smsIn + "other.TXT", Received("other"), 1);
  RunViewer([&](HWND d) {
    EXPECT_EQ(ColumnTitles(d),
              (std::vector<std::string>{"ID", "Sender", "Recipient", "Receive Time", "Status", "Text"}));
    EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), "Received SMS Messages:  7 messages");
    Rows rows = ListRows(d);
    ASSERT_EQ(rows.size(), 7u);
    // newest first
    for (size_t i = 0; i < 7; ++i) {
      // Rows are newest first and the table is oldest first, so row i matches files[6 - i].
      const File& f = files[6 - i];
      std::string name = f.name;
      // find returns npos for a name with no backslash, and npos + 1 wraps to 0, so the whole name
      // is kept. "Modem-1\m3.SMS" becomes "m3.SMS".
      EXPECT_EQ(rows[i][0], name.substr(name.find('\\') + 1)) << i;
      EXPECT_EQ(rows[i][4], f.status) << f.name;
      EXPECT_EQ(rows[i][5], f.text) << f.name;
      if (i > 0) {
        EXPECT_EQ(rows[i][1], "+4477");
        EXPECT_EQ(rows[i][2], "12345");
      }
    }
    EXPECT_EQ(rows[0][1], "");
    EXPECT_LT(rows[1][3], rows[0][3]);
    ClickColumn(d, 3);  // Receive Time: ascending now
    // m1.IN is the oldest file, at 60.
    EXPECT_EQ(ListColumn(d, 0).front(), "m1.IN");
  });
}

TEST(ReceivedSmsViewer, SummaryLine) {
  struct Case {
    int files;
    const char* summary;
  } cases[] = {{0, "Received SMS Messages:  None"},
               {1, "Received SMS Messages:  1 message"},
               {2, "Received SMS Messages:  2 messages"}};
  for (const Case& c : cases) {
    MessageDirs dirs;
    // .IN files count toward the summary like .SMS files.
    for (int i = 0; i < c.files; ++i) WriteAgedFile(dirs.smsIn + "m" + std::to_string(i) + ".IN", Received("x"), 1);
    RunViewer([&](HWND d) { EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), c.summary); });
  }
}

TEST(ReceivedSmsViewer, OldEmptySubdirectoriesGo) {
  MessageDirs dirs;
  WriteAgedFile(dirs.smsIn + "full\\a.SMS", Received("x"), 60);
  SetDirectoryAge(dirs.smsIn + "full", 60);
  // Ages 6 and 4 fall on either side of the age at which an empty directory is removed. full is
  // older but holds a file, so it stays.
  SetDirectoryAge(dirs.smsIn + "old", 6);
  SetDirectoryAge(dirs.smsIn + "young", 4);
  // The child's age is set before the parent's, because creating the child changes the parent's
  // timestamps.
  SetDirectoryAge(dirs.smsIn + "oldparent\\child", 60);
  SetDirectoryAge(dirs.smsIn + "oldparent", 60);
  RunViewer([&](HWND d) { EXPECT_EQ(ListColumn(d, 0), std::vector<std::string>{"a.SMS"}); });
  EXPECT_TRUE(Exists(dirs.smsIn + "full"));
  EXPECT_FALSE(Exists(dirs.smsIn + "old"));
  EXPECT_TRUE(Exists(dirs.smsIn + "young"));
  EXPECT_TRUE(Exists(dirs.smsIn + "oldparent\\child"));  // not empty: it holds a directory
}

TEST(ReceivedSmsViewer, LongTextsStayWithinTheColumnLimit) {
  MessageDirs dirs;
  // A 9000-character text, checked against the cell's limit.
  WriteAgedFile(dirs.smsIn + "long.SMS", Received(std::string(9000, 'w')), 2);
  WriteAgedFile(dirs.smsIn + "next.SMS", Received("short"), 1);
  RunViewer([&](HWND d) {
    Rows rows = ListRows(d);
    ASSERT_EQ(rows.size(), 2u);
    // RowOf is used because the sort order chosen in an earlier test carries over.
    EXPECT_EQ(rows[RowOf(d, "next.SMS")][5], "short");
    EXPECT_EQ(rows[RowOf(d, "long.SMS")][5], std::string(499, 'w'));  // a cell shows its first 499 characters
  });
}

TEST(ReceivedSmsViewer, ViewOpensWithTheShellAndNotepad) {
  MessageDirs dirs;
  WriteAgedFile(dirs.smsIn + "Modem-1\\a.SMS", Received("x"), 1);
  LaunchRecorder launches;
  RunViewer([&](HWND d) {
    SelectRows(d, {0});
    ClickButton(d, IDC_SMSQ_VIEW);
  });
  std::string path = dirs.smsIn + "Modem-1\\a.SMS";
  ASSERT_EQ(launches.launches.size(), 2u);
  // One View gives two launches for the same full path: the shell first, then Notepad.
  EXPECT_EQ(launches.launches[0], std::make_pair(tarvex::FileLaunch::ShellOpen, path));
  EXPECT_EQ(launches.launches[1], std::make_pair(tarvex::FileLaunch::Notepad, path));
}

TEST(ReceivedSmsViewer, DeleteRemovesTheFiles) {
  MessageDirs dirs;
  // a.SMS and a.IN share a base name. Only the selected file is deleted, so deletion goes by the
  // full name.
  WriteAgedFile(dirs.smsIn + "a.SMS", Received("x"), 2);
  WriteAgedFile(dirs.smsIn + "a.IN", Received("y"), 1);
  MessageBoxRecorder boxes;
  boxes.fallback = IDYES;
  RunViewer([&](HWND d) {
    SelectRows(d, {RowOf(d, "a.SMS")});
    ClickButton(d, IDC_SMSQ_DELETE);
    EXPECT_EQ(ListColumn(d, 0), std::vector<std::string>{"a.IN"});
  });
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, "Delete Message?");
  EXPECT_FALSE(Exists(dirs.smsIn + "a.SMS"));
  EXPECT_TRUE(Exists(dirs.smsIn + "a.IN"));
}
}  // namespace
