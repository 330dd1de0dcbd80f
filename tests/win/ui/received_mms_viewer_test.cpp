// The received MMS viewer and its details dialog opened directly, on an
// MMS-IN directory the test fills: the list, the content objects and where
// each one opens, and Delete of header files with their content directories.
#include <windows.h>

#include <gtest/gtest.h>

#include "dialogs/DIALOG_MMSVIEW.h"
#include "dialogs/DIALOG_SMSQ.h"
#include "monitor/dialog_mmsview.h"
#include "monitor/message_viewers.h"
#include "tests/support/controls.h"
#include "tests/support/message_viewer_fixture.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/window_driver.h"

namespace {
using namespace tarvex::test;
using tarvex::FileLaunch;
// The titles the driver matches to reach the list dialog and the details dialog.
constexpr const char* kCaption = "Received MMS Messages";
constexpr const char* kDetails = "MMS Message Details";

// True for directories as well as files, which the cleanup and Delete checks rely on.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// "to:" is lowercase with extra spaces and still yields recipient x. The sender keeps only what
// precedes the slash. Each Content-Location gives a path, an optional type and optional
// parameters. The last two name files outside MMS-IN, one through ".." and one absolute.
const std::string kHeader =
    "From: +15551234567/TYPE=PLMN\r\n"
    "to:  x\r\n"
    "Subject: Holiday pictures\r\n"
    "X-TarvexMMS-Content-Location: sub\\m1\\image.jpg;image/jpeg;Name=a\r\n"
    "X-TarvexMMS-Content-Location: sub\\m1\\text_0001;text/plain\r\n"
    "X-TarvexMMS-Content-Location: sub\\m1\\a.txt;text/plain\r\n"
    "X-TarvexMMS-Content-Location: sub\\m1\\pres.smil;application/smil\r\n"
    "X-TarvexMMS-Content-Location: sub\\m1\\photo.png\r\n"
    "X-TarvexMMS-Content-Location: sub\\m1\\setup.exe;image/jpeg\r\n"
    "X-TarvexMMS-Content-Location: ..\\..\\outside.txt;text/plain\r\n"
    "X-TarvexMMS-Content-Location: C:\\windows\\win.ini;text/plain\r\n";

// Runs first in this program: the sort key lives for the process.
TEST(ReceivedMmsViewer, ListsHeadersNewestFirst) {
  MessageDirs dirs;
  // One directory down is listed. m3.HDR, two levels down, is not, so only two messages are
  // counted.
  WriteAgedFile(dirs.mmsIn + "sub\\m1.HDR", kHeader, 20);
  WriteAgedFile(dirs.mmsIn + "m2.HDR", "nothing we know\r\n", 10);
  WriteAgedFile(dirs.mmsIn + "sub\\deeper\\m3.HDR", kHeader, 1);
  // An empty directory aged 10. Opening the viewer removes it.
  SetDirectoryAge(dirs.mmsIn + "oldempty", 10);
  WindowDriver driver;
  driver.When(kCaption, [&](HWND d) {
    EXPECT_EQ(ColumnTitles(d), (std::vector<std::string>{"ID", "Sender", "Recipient", "Receive Time", "Subject"}));
    EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), "Received MMS Messages:  2 messages");
    Rows rows = ListRows(d);
    ASSERT_EQ(rows.size(), 2u);
    // A header with no known fields leaves sender, recipient and subject empty. The time cell is
    // compared with itself, so it goes unchecked.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"m2.HDR", "", "", rows[0][3], ""}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"m1.HDR", "+15551234567", "x", rows[1][3], "Holiday pictures"}));
    // m1 is older, so its time string is smaller than m2's. The newer m2 is row 0.
    EXPECT_LT(rows[1][3], rows[0][3]);
    PostClickButton(d, IDOK);
  });
  tarvex::OpenReceivedMmsViewer(nullptr);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_FALSE(Exists(dirs.mmsIn + "oldempty"));
}

// Zero files reads "None" here, not "Empty" as in the queue viewer. Header files with no content
// still count.
TEST(ReceivedMmsViewer, SummaryLine) {
  struct Case {
    int files;
    const char* summary;
  } cases[] = {{0, "Received MMS Messages:  None"},
               {1, "Received MMS Messages:  1 message"},
               {2, "Received MMS Messages:  2 messages"}};
  for (const Case& c : cases) {
    MessageDirs dirs;
    for (int i = 0; i < c.files; ++i) WriteAgedFile(dirs.mmsIn + "m" + std::to_string(i) + ".HDR", "", 1);
    WindowDriver driver;
    driver.When(kCaption, [&](HWND d) {
      EXPECT_EQ(GetText(d, IDC_SMSQ_SUMMARY), c.summary);
      PostClickButton(d, IDOK);
    });
    tarvex::OpenReceivedMmsViewer(nullptr);
  }
}

TEST(ReceivedMmsViewer, DetailsShowTheHeaderAndOpenEachObjectSafely) {
  MessageDirs dirs;
  WriteAgedFile(dirs.mmsIn + "sub\\m1.HDR", kHeader, 5);
  LaunchRecorder launches;
  WindowDriver driver;
  driver.When(kCaption, [&](HWND d) {
    SelectRows(d, {0});
    // Posted, so this handler returns before the details dialog runs its own modal loop.
    PostClickButton(d, IDC_SMSQ_VIEW);
  });
  driver.When(kDetails, [&](HWND d) {
    EXPECT_EQ(GetText(d, IDC_MMSVIEW_HEADER), kHeader);
    // Each item is the file name, then the type in parentheses if one is given, a tab, and the
    // path as written. photo.png has no type, so it has no parentheses. All eight appear,
    // including the two outside paths.
    EXPECT_EQ(ListItems(d, IDC_MMSVIEW_OBJECTS),
              (std::vector<std::string>{"image.jpg (image/jpeg)\tsub\\m1\\image.jpg",
                                        "text_0001 (text/plain)\tsub\\m1\\text_0001",
                                        "a.txt (text/plain)\tsub\\m1\\a.txt",
                                        "pres.smil (application/smil)\tsub\\m1\\pres.smil",
                                        "photo.png\tsub\\m1\\photo.png",
                                        "setup.exe (image/jpeg)\tsub\\m1\\setup.exe",
                                        "outside.txt (text/plain)\t..\\..\\outside.txt",
                                        "win.ini (text/plain)\tC:\\windows\\win.ini"}));
    EXPECT_EQ(SendDlgItemMessageA(d, IDC_MMSVIEW_OBJECTS, LB_GETCURSEL, 0, 0), 0);
    // Even indexes use a double click and odd ones the View button, so both routes get checked.
    for (int i = 0; i < 8; ++i) {
      SendDlgItemMessageA(d, IDC_MMSVIEW_OBJECTS, LB_SETCURSEL, i, 0);
      if (i % 2) {
        ClickButton(d, IDC_MMSVIEW_VIEW);
      } else {  // a double click in the list does the same
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_MMSVIEW_OBJECTS, LBN_DBLCLK),
                     (LPARAM)GetDlgItem(d, IDC_MMSVIEW_OBJECTS));
      }
    }
    PostClickButton(d, IDOK);
  });
  driver.When(kCaption, [&](HWND d) { PostClickButton(d, IDOK); });
  tarvex::OpenReceivedMmsViewer(nullptr);
  EXPECT_EQ(driver.Pending(), 0u);
  std::string m1 = dirs.mmsIn + "sub\\m1\\";
  // Only six launches: the two paths that leave MMS-IN open nothing. Launches do not follow the
  // declared type. text_0001, pres.smil and setup.exe (labelled image/jpeg) go to Notepad, while
  // image.jpg, a.txt and photo.png go to the shell. Paths resolve against MMS-IN.
  EXPECT_EQ(launches.launches, (std::vector<std::pair<FileLaunch, std::string>>{
                                   {FileLaunch::ShellOpen, m1 + "image.jpg"},
                                   {FileLaunch::Notepad, m1 + "text_0001"},
                                   {FileLaunch::ShellOpen, m1 + "a.txt"},
                                   {FileLaunch::Notepad, m1 + "pres.smil"},
                                   {FileLaunch::ShellOpen, m1 + "photo.png"},
                                   {FileLaunch::Notepad, m1 + "setup.exe"},
                               }));
}

TEST(ReceivedMmsViewer, DetailsReadOnlyTheFirst8191Bytes) {
  MessageDirs dirs;
  std::string line = "X-TarvexMMS-Content-Location: sub\\m1\\a.txt;text/plain\r\n";
  std::string file = line;
  while (file.size() < 20000) file += "X-Filler: " + std::string(80, 'f') + "\r\n";
  file += line;
  WriteAgedFile(dirs.mmsIn + "big.HDR", file, 1);
  INT_PTR result = -1;
  WindowDriver driver;
  driver.When(kDetails, [&](HWND d) {
    EXPECT_EQ(GetText(d, IDC_MMSVIEW_HEADER), file.substr(0, 8191));
    EXPECT_EQ(ListItems(d, IDC_MMSVIEW_OBJECTS).size(), 1u);
    PostClickButton(d, IDCANCEL);
  });
  // mmsIn is passed as the base that content paths resolve against. Closing with Cancel makes the
  // call return 0.
  result = tarvex::OpenMmsDetails(nullptr, dirs.mmsIn, dirs.mmsIn + "big.HDR");
  EXPECT_EQ(result, 0);
  driver.When(kDetails, [&](HWND d) {
    EXPECT_EQ(GetText(d, IDC_MMSVIEW_HEADER), "");
    EXPECT_TRUE(ListItems(d, IDC_MMSVIEW_OBJECTS).empty());
    PostClickButton(d, IDOK);
  });
  // A missing header opens the dialog with empty text and no objects. Closing with OK returns 1.
  EXPECT_EQ(tarvex::OpenMmsDetails(nullptr, dirs.mmsIn, dirs.mmsIn + "missing.HDR"), 1);
}

TEST(ReceivedMmsViewer, DeleteRemovesHeaderAndContentOnlyInside) {
  MessageDirs dirs;
  WriteAgedFile(dirs.mmsIn + "sub\\m1.HDR", kHeader, 30);
  // The content directory carries the header's name and includes a nested directory. All of it
  // goes.
  WriteAgedFile(dirs.mmsIn + "sub\\m1\\image.jpg", "jpg", 30);
  WriteAgedFile(dirs.mmsIn + "sub\\m1\\deeper\\x.bin", "bin", 30);
  // sub\m1x starts with the same letters as sub\m1 and must survive, so the directory is matched
  // by its whole name.
  WriteAgedFile(dirs.mmsIn + "sub\\m1x\\keep.jpg", "keep", 30);
  WriteAgedFile(dirs.mmsIn + "sub\\keep.txt", "keep", 30);
  // a header named only by its type must not take its directory with it
  WriteAgedFile(dirs.mmsIn + "sub\\.HDR", "From: odd\r\n", 20);
  WriteAgedFile(dirs.mmsIn + ".HDR", "From: odder\r\n", 20);
  // a header another program holds open stays, and so does its content
  WriteAgedFile(dirs.mmsIn + "held.HDR", "From: held\r\n", 10);
  WriteAgedFile(dirs.mmsIn + "held\\a.jpg", "held", 10);
  // Opened without FILE_SHARE_DELETE, so deleting held.HDR fails, and its held directory is kept
  // as well.
  HANDLE lock = CreateFileA((dirs.mmsIn + "held.HDR").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  MessageBoxRecorder boxes;
  boxes.fallback = IDYES;
  WindowDriver driver;
  driver.When(kCaption, [&](HWND d) {
    // m1, sub\.HDR, .HDR and held. All four leave the list, including the one whose deletion
    // fails.
    ASSERT_EQ(ListRows(d).size(), 4u);
    SelectRows(d, {0, 1, 2, 3});
    ClickButton(d, IDC_SMSQ_DELETE);
    EXPECT_TRUE(ListRows(d).empty());
    PostClickButton(d, IDOK);
  });
  tarvex::OpenReceivedMmsViewer(nullptr);
  CloseHandle(lock);
  ASSERT_EQ(boxes.calls.size(), 1u);
  // A single question covers all four.
  EXPECT_EQ(boxes.calls[0].text, "Delete 4 messages?");
  EXPECT_FALSE(Exists(dirs.mmsIn + "sub\\m1.HDR"));
  EXPECT_FALSE(Exists(dirs.mmsIn + "sub\\m1"));
  EXPECT_FALSE(Exists(dirs.mmsIn + "sub\\.HDR"));
  EXPECT_FALSE(Exists(dirs.mmsIn + ".HDR"));
  EXPECT_TRUE(Exists(dirs.mmsIn + "sub\\m1x\\keep.jpg"));
  EXPECT_TRUE(Exists(dirs.mmsIn + "sub\\keep.txt"));
  EXPECT_TRUE(Exists(dirs.mmsIn + "held.HDR"));
  EXPECT_TRUE(Exists(dirs.mmsIn + "held\\a.jpg"));
}
}  // namespace
