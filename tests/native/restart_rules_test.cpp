#include "app/restart_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "app/virtual_store.h"

namespace {
using namespace tarvex;

TEST(RestartTrigger, OnlyALaterStampRestarts) {
  struct Case {
    const char* current;
    const char* atStart;
    bool restart;
  } cases[] = {
      {"20261212143001", "20261212143000", true},
      {"20261212143000", "20261212143000", false},  // equal
      {"20261212142959", "20261212143000", false},  // earlier
      {"20261212143000", "", true},                 // no stamp at start
      {"", "", false},
      {"", "20261212143000", false},                // key removed
      {"abc", "ABC", false},                        // case does not count
      {"abd", "ABC", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TriggerCallsForRestart(c.current, c.atStart), c.restart) << c.current << " vs " << c.atStart;
}

TEST(QueueScan, RefreshIntervalFollowsCachedCounter) {
  EXPECT_EQ(QueueRefreshSeconds(true), 3u);
  EXPECT_EQ(QueueRefreshSeconds(false), 10u);
}

TEST(QueueScan, CounterIsTheFirstLittleEndianWord) {
  EXPECT_EQ(QueueCounterFromBytes(std::string("\x05\x01\x00\x00\xff", 5)), 261u);
  EXPECT_EQ(QueueCounterFromBytes(std::string("\xff\xff\xff\xff", 4)), 0xffffffffu);
  EXPECT_EQ(QueueCounterFromBytes(std::string("\x05\x01\x00", 3)), 0u) << "a short file counts 0";
  EXPECT_EQ(QueueCounterFromBytes(""), 0u);
}

TEST(QueueScan, CountedDirectories) {
  struct Case {
    const char* name;
    bool withoutCounter;
    bool withCounter;
  } cases[] = {
      {".", true, false},        {"..", false, false},     {"MMSQ__A", true, true},
      {"mmsq__b", true, true},   {"MMSQ_", true, false},   {"SMPP - host-2775", true, false},
      {"XMMSQ__", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCountedQueueDirectory(c.name, false), c.withoutCounter) << c.name;
    EXPECT_EQ(IsCountedQueueDirectory(c.name, true), c.withCounter) << c.name;
  }
}

TEST(VirtualStore, PathBelowTheProfile) {
  EXPECT_EQ(VirtualStoreDir("C:\\Users\\ann"), "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS");
  EXPECT_EQ(VirtualStoreDir("C:\\Users\\ann\\"), "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS");
  EXPECT_EQ(VirtualStoreDir("C:/Users/ann/"), "C:/Users/ann/AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS");
  EXPECT_EQ(VirtualStoreDir(""), "");
  EXPECT_EQ(VirtualStoreDir("%USERPROFILE%"), "") << "an unset variable must not become a relative path";
}
}  // namespace
