// The counter files as the program reads them from disk, while the gateway
// holds them open for writing.
#include "monitor/counter_disk.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/tempdir.h"

namespace {
using namespace tarvex::monitor;

std::string Counts(uint32_t first, size_t counters) {
  std::string b;
  for (size_t i = 0; i < counters; ++i)
    for (int k = 0; k < 4; ++k) b.push_back(char(((first + i) >> (8 * k)) & 0xff));
  return b;
}

TEST(CounterDisk, ReadsShortLongAndMissingFilesWhileTheGatewayWrites) {
  tarvex::test::TempDir dir;
  dir.Write("SMSSENT-2026.CTR", Counts(1, 25));                  // 100 bytes
  dir.Write("SMSSENT-2025.CTR", Counts(1000, 400));              // longer than a year
  // The gateway keeps this year's file open for writing, sharing reads.
  HANDLE writer = CreateFileA(dir.File("SMSSENT-2026.CTR").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DiskCounterFiles files;
  std::string bytes;
  ASSERT_TRUE(files.ReadHead(dir.File("SMSSENT-2026.CTR"), kCounterFileBytes, bytes));
  EXPECT_EQ(bytes, Counts(1, 25));
  ASSERT_TRUE(files.ReadHead(dir.File("SMSSENT-2025.CTR"), kCounterFileBytes, bytes));
  EXPECT_EQ(bytes.size(), kCounterFileBytes);
  EXPECT_FALSE(files.ReadHead(dir.File("SMSSENT-2024.CTR"), kCounterFileBytes, bytes));

  auto path = [&](int year) { return dir.File("SMSSENT-" + std::to_string(year) + ".CTR"); };
  // 2 January 2026: counters 2 and 1 of this year, then 365 down from 31 December 2025.
  CounterSums s = ReadCounterSums(files, path, {2026, 1, 2});
  EXPECT_EQ(s.today, 2u);
  EXPECT_EQ(s.last7, 3u + (1364 + 1363 + 1362 + 1361 + 1360));
  CloseHandle(writer);

  CounterDate today = LocalCounterDate();
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(today.year, t.wYear);
  EXPECT_NE(CounterDayNumber(today), 0);
}
}  // namespace
