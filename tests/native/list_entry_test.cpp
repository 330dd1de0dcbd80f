#include "monitor/list_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
TEST(ListEntry, ConsecutiveStringsAndAnExtraZero) {
  char* e = tarvex::NewListEntry({"sub\\a.REQ", "a.REQ", "", "+1555", std::string("cut\0here", 8)});
  ASSERT_NE(e, nullptr);
  const char expected[] = "sub\\a.REQ\0a.REQ\0\0+1555\0cut\0";
  EXPECT_EQ(memcmp(e, expected, sizeof expected), 0);
  EXPECT_STREQ(tarvex::ListEntryString(e, 0), "sub\\a.REQ");
  EXPECT_STREQ(tarvex::ListEntryString(e, 2), "");
  EXPECT_STREQ(tarvex::ListEntryString(e, 3), "+1555");
  EXPECT_STREQ(tarvex::ListEntryString(e, 4), "cut");
  tarvex::FreeListEntry(e);
}

TEST(ListEntry, ColumnTexts) {
  EXPECT_EQ(tarvex::FormatListTime(2012, 11, 3, 4, 5, 6), "2012-11-03 04:05:06");
  struct Case {
    int32_t retries;
    const char* error;
    const char* status;
  } cases[] = {
      {0, "ignored", "Queued"},
      {3, "No route", "Retry -  3 attempt(s) - No route"},
      {3, "", "Retry -  3 attempt(s)"},
      {12, "x", "Retry - 12 attempt(s) - x"},
      {123, "", "Retry - 123 attempt(s)"},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::QueueStatusText(c.retries, c.error), c.status);
  EXPECT_EQ(tarvex::ViewerSummary("Outbound SMS Message Queue:  ", 0, "Empty"), "Outbound SMS Message Queue:  Empty");
  EXPECT_EQ(tarvex::ViewerSummary("Received SMS Messages:  ", 1, "None"), "Received SMS Messages:  1 message");
  EXPECT_EQ(tarvex::ViewerSummary("Received MMS Messages:  ", 2, "None"), "Received MMS Messages:  2 messages");
}
}  // namespace
