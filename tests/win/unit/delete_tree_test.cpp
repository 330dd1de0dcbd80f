// Recursive delete of a directory: everything inside goes, and links inside
// the tree are removed without touching what they point to.
#include "win/delete_tree.h"

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/tempdir.h"

namespace {
bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::string& p) { std::ofstream(p) << "x"; }

// A junction (mount-point reparse point) at `link` to the directory `target`.
bool MakeJunction(const std::string& link, const std::string& target) {
  if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
  HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::wstring substitute = L"\\??\\";
  for (char c : target) substitute += (wchar_t)c;
  if (substitute.back() == L'\\') substitute.pop_back();
  std::wstring print = substitute.substr(4);
  USHORT subBytes = (USHORT)(substitute.size() * 2), printBytes = (USHORT)(print.size() * 2);
  // REPARSE_DATA_BUFFER, mount-point variant
  std::string buf(8 + 8 + subBytes + 2 + printBytes + 2, '\0');
  auto put16 = [&](size_t at, USHORT v) { memcpy(&buf[at], &v, 2); };
  DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  memcpy(&buf[0], &tag, 4);
  put16(4, (USHORT)(buf.size() - 8));
  put16(8, 0);
  put16(10, subBytes);
  put16(12, (USHORT)(subBytes + 2));
  put16(14, printBytes);
  memcpy(&buf[16], substitute.data(), subBytes);
  memcpy(&buf[16 + subBytes + 2], print.data(), printBytes);
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(), (DWORD)buf.size(), nullptr, 0, &returned, nullptr);
  CloseHandle(h);
  return ok && (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool MakeSymlink(const std::string& link, const std::string& target, DWORD flags) {
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), flags) &&
         Exists(link) && (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

struct Trees : testing::Test {
  tarvex::test::TempDir tmp;
  std::string tree = tmp.File("data");
  std::string outside = tmp.File("elsewhere");
  void SetUp() override {
    CreateDirectoryA(tree.c_str(), nullptr);
    CreateDirectoryA((tree + "\\STATS").c_str(), nullptr);
    CreateDirectoryA((tree + "\\STATS\\deeper").c_str(), nullptr);
    Touch(tree + "\\PELDOR.INI");
    Touch(tree + "\\STATS\\deeper\\counter.dat");
    CreateDirectoryA(outside.c_str(), nullptr);
    Touch(outside + "\\precious.txt");
  }
};

TEST_F(Trees, DeletesFilesAndSubdirectoriesAndItself) {
  tarvex::DeleteDirectoryTree(tree + "\\");
  EXPECT_FALSE(Exists(tree));
}

TEST_F(Trees, EmptyPathDoesNothing) {
  tarvex::DeleteDirectoryTree("");
  EXPECT_TRUE(Exists(tree + "\\PELDOR.INI"));
}

TEST_F(Trees, JunctionInsideIsRemovedNotFollowed) {
  if (!MakeJunction(tree + "\\STATS\\link", outside)) GTEST_SKIP() << "this system cannot create a junction";
  ASSERT_TRUE(Exists(tree + "\\STATS\\link\\precious.txt")) << "the junction must lead to the outside directory";
  tarvex::DeleteDirectoryTree(tree);
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(outside + "\\precious.txt"));
}

TEST_F(Trees, DirectorySymlinkInsideIsRemovedNotFollowed) {
  if (!MakeSymlink(tree + "\\dirlink", outside, SYMBOLIC_LINK_FLAG_DIRECTORY))
    GTEST_SKIP() << "this system cannot create a directory symbolic link";
  tarvex::DeleteDirectoryTree(tree);
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(outside + "\\precious.txt"));
}

TEST_F(Trees, FileSymlinkInsideLosesOnlyTheLink) {
  if (!MakeSymlink(tree + "\\filelink", outside + "\\precious.txt", 0))
    GTEST_SKIP() << "this system cannot create a file symbolic link";
  tarvex::DeleteDirectoryTree(tree);
  EXPECT_FALSE(Exists(tree));
  EXPECT_TRUE(Exists(outside + "\\precious.txt"));
}

TEST_F(Trees, TreeThatIsItselfAJunctionLosesOnlyTheLink) {
  std::string link = tmp.File("datalink");
  if (!MakeJunction(link, outside)) GTEST_SKIP() << "this system cannot create a junction";
  tarvex::DeleteDirectoryTree(link + "\\");
  EXPECT_FALSE(Exists(link));
  EXPECT_TRUE(Exists(outside + "\\precious.txt"));
}
}  // namespace
