// Helpers of the message viewer tests: message files with a chosen age, the
// rows and selection of a viewer's list, clicks on its header and buttons,
// and a recorder of the files the viewers would open.
//
//   MessageDirs dirs;                               // fresh queue, SMS-IN, MMS-IN
//   WriteAgedFile(dirs.queue + "sub\\a.REQ", "[SMS]\r\nPhoneNumber=1\r\n", 3);
//   WindowDriver driver;
//   driver.When("Outbound SMS Queue", [](HWND d) {
//     EXPECT_EQ(ListRows(d).size(), 1u);
//     ClickButton(d, IDOK);
//   });
//   tarvex::OpenOutboundQueueViewer(nullptr);
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "monitor/file_launch.h"
#include "tests/support/tempdir.h"

namespace tarvex::test {
// Fresh queue, SMS-IN and MMS-IN directories (each ending in a backslash),
// named in PELDOR.INI as QDir, SmsInDir and MMSDir.
struct MessageDirs {
  MessageDirs();
  TempDir root;
  std::string queue, smsIn, mmsIn;
};

// Writes a file (creating its directories) created and last written
// `minutesAgo` minutes ago.
void WriteAgedFile(const std::string& path, const std::string& content, int minutesAgo);
// Sets a directory's last-write time to `minutesAgo` minutes ago.
void SetDirectoryAge(const std::string& dir, int minutesAgo);

using Rows = std::vector<std::vector<std::string>>;
// Every item of the list (control 101) with every column's text.
Rows ListRows(HWND dialog);
// One column of every row.
std::vector<std::string> ListColumn(HWND dialog, int column);
std::vector<int> SelectedRows(HWND dialog);
void SelectRows(HWND dialog, const std::vector<int>& rows);
std::vector<std::string> ColumnTitles(HWND dialog);
// A mouse click on the list's column header.
void ClickColumn(HWND dialog, int column);
// BM_CLICK on the button with this id (the summary static shares the View
// id): sent, or posted when the click opens a modal window or closes.
void ClickButton(HWND dialog, int id);
void PostClickButton(HWND dialog, int id);

// Records the viewers' Notepad and shell launches instead of starting them.
class LaunchRecorder {
 public:
  LaunchRecorder();
  ~LaunchRecorder();
  std::vector<std::pair<FileLaunch, std::string>> launches;
};
}  // namespace tarvex::test
