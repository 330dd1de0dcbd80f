#include "users/usage_counts.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvex::users;
using tarvex::monitor::CounterYear;

TEST(UserQuota, MonthBoundsIncludeTheLastDay) {
  struct Case {
    int year, month, day;
    int firstIndex, lastIndex;  // 0-based counters of the month
  } cases[] = {
      {2016, 3, 31, 60, 90},   // leap year: 31 March is index 90
      {2017, 3, 31, 59, 89},
      {2016, 2, 29, 31, 59},
      {2017, 2, 28, 31, 58},
      {2016, 12, 31, 335, 365},
      {2017, 1, 1, 0, 30},
  };
  for (const Case& c : cases) {
    CounterYear counts{};
    counts[(size_t)c.firstIndex] = 1;
    counts[(size_t)c.lastIndex] = 10;
    if (c.firstIndex > 0) counts[(size_t)c.firstIndex - 1] = 100;  // the day before the month
    if (c.lastIndex < 365) counts[(size_t)c.lastIndex + 1] = 1000;  // the day after it
    QuotaCounts q = QuotaFor(counts, {c.year, c.month, c.day});
    EXPECT_EQ(q.month, 11u) << c.year << "-" << c.month;
    EXPECT_EQ(q.today, c.day == 1 ? 1u : 10u) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(UserQuota, FileNames) {
  EXPECT_EQ(QuotaFileName(2018), "2018.QTA");
  EXPECT_EQ(ConnectionCounterFileName("SMPP - host:2775", 2018), "SMPP - host-2775-2018.CTR");
  EXPECT_EQ(ConnectionCounterFileName("HTTP - a/b\\c", 2020), "HTTP - a-b-c-2020.CTR");
}

TEST(UserStats, DayLinesAndMonthlyTotals) {
  CounterYear y2016{};
  y2016[0] = 5;    // 1 January
  y2016[30] = 2;   // 31 January
  y2016[59] = 7;   // 29 February (leap year)
  y2016[365] = 1;  // 31 December
  CounterYear y2017{};
  y2017[59] = 3;  // 1 March (no 29 February)
  CounterYear y1999{};
  y1999[0] = 9;
  std::vector<std::string> lines = StatsLines({{1999, y1999}, {2016, y2016}, {2017, y2017}});
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "January 1, 2016\t5 messages",
                       "January 31, 2016\t2 messages",
                       "   TOTAL - January 2016\t7 messages",
                       "February 29, 2016\t7 messages",
                       "   TOTAL - February 2016\t7 messages",
                       "December 31, 2016\t1 messages",
                       "   TOTAL - December 2016\t1 messages",
                       "March 1, 2017\t3 messages",
                       "   TOTAL - March 2017\t3 messages",
                   }));
}

TEST(UserStats, TheExtraCounterOfANonLeapYearIsNotADay) {
  CounterYear y{};
  y[365] = 4;  // only leap years have a 366th day
  EXPECT_TRUE(StatsLines({{2017, y}}).empty());
  EXPECT_TRUE(StatsLines({{2017, CounterYear{}}}).empty());
}
}  // namespace
