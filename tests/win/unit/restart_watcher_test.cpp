// The queue-size scan on a real directory tree, and the watcher's life.
#include "app/restart_watcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "base/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/tempdir.h"
#include "win/config.h"
#include "win/ini.h"

namespace {
using namespace tarvex;

class QueueScan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(PrepareProcess()); }
  void SetUp() override {
    IniWrite(App().iniPath, "PELDOR", "QDir", queue.path());
    for (const char* d : {"SUB", "SUB\\DEEP", "MMSQ__X", "mmsq__y", "g.REQ"})
      CreateDirectoryA(queue.File(d).c_str(), nullptr);
    for (const char* f : {"a.REQ", "b.req", "c.TXT", "SUB\\d.REQ", "SUB\\DEEP\\h.REQ", "MMSQ__X\\e.REQ",
                          "MMSQ__X\\f.REQ", "mmsq__y\\i.REQ", "mmsq__y\\j.MSG"})
      queue.Write(f, "x");
    CreateDirectoryA(StatsDir().c_str(), nullptr);
  }
  void TearDown() override {
    IniDeleteKey(App().iniPath, "PELDOR", "QDir");
    IniDeleteKey(App().iniPath, "PELDOR", "CacheQSize");
    DeleteFileA(Counter().c_str());
  }
  static std::string Counter() { return StatsDir() + "SMSQSIZE.CTR"; }
  static void WriteCounter(const std::string& bytes) {
    HANDLE h = CreateFileA(Counter().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(h);
  }
  test::TempDir queue;
};

TEST_F(QueueScan, WithoutCachedCounterEveryDirectoryCounts) {
  WriteCounter(std::string("\x64\x00\x00\x00", 4));
  IniWrite(App().iniPath, "PELDOR", "CacheQSize", "No");
  // a, b in the queue; d in SUB; e, f in MMSQ__X; i in mmsq__y. Not: deeper
  // levels, other extensions, a directory named like a request.
  EXPECT_EQ(ScanQueueSize(), 6);
}

TEST_F(QueueScan, WithCachedCounterOnlyMmsQueuesAddToIt) {
  WriteCounter(std::string("\x64\x00\x00\x00\x09", 5));
  IniWrite(App().iniPath, "PELDOR", "CacheQSize", "Yes");
  EXPECT_EQ(ScanQueueSize(), 100 + 3);
  DeleteFileA(Counter().c_str());
  EXPECT_EQ(ScanQueueSize(), 3) << "a missing counter counts 0";
  WriteCounter("\x64");
  EXPECT_EQ(ScanQueueSize(), 3) << "a short counter counts 0";
}

TEST_F(QueueScan, WatcherPublishesTheSizeAndStopsWhenAsked) {
  IniWrite(App().iniPath, "PELDOR", "CacheQSize", "No");
  App().cachedQueueSize = -1;
  StartRestartWatcher();
  for (int i = 0; i < 300 && App().cachedQueueSize != 6; ++i) Sleep(10);
  EXPECT_EQ(App().cachedQueueSize, 6);
  StopRestartWatcher();
  EXPECT_TRUE(App().watcherDone);
}

TEST(RestartWatcherStop, WaitsAtMostThirtySecondsForTheThread) {
  FakeClock clock;
  SetClock(&clock);
  App().watcherDone = false;  // a watcher that never reports
  StopRestartWatcher();
  EXPECT_TRUE(App().stopWatcher);
  EXPECT_EQ(clock.sleeps_, 30u);
  EXPECT_EQ(clock.slept_, 30000u);

  clock.sleeps_ = 0;
  App().watcherDone = true;
  StopRestartWatcher();
  EXPECT_EQ(clock.sleeps_, 0u) << "no wait once the thread is done";
  SetClock(nullptr);
}
}  // namespace
