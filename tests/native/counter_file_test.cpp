#include "monitor/counter_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
using namespace tarvex::monitor;

// Files in memory; remembers which paths were asked for.
class MemFiles : public CounterFileSource {
 public:
  bool ReadHead(const std::string& path, size_t max, std::string& bytes) override {
    asked.push_back(path);
    auto it = files.find(path);
    if (it == files.end()) return false;
    bytes = it->second.substr(0, max);
    return true;
  }
  void Put(const std::string& path, const std::vector<uint32_t>& counts) {
    std::string b;
    for (uint32_t v : counts)
      for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
    files[path] = b;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
};

// Counter k of a year holds k * scale, so every day summed shows in the result.
std::vector<uint32_t> Ramp(uint32_t scale, int count = kCounterDays) {
  std::vector<uint32_t> v;
  for (int k = 1; k <= count; ++k) v.push_back(uint32_t(k) * scale);
  return v;
}
uint64_t RampSum(uint32_t scale, int from, int to) {
  uint64_t s = 0;
  for (int k = from; k <= to; ++k) s += uint64_t(k) * scale;
  return s;
}

TEST(CounterFile, DayNumberFollowsTheDivisibleByFourRule) {
  struct {
    CounterDate date;
    int expected;
  } cases[] = {
      {{2027, 1, 1}, 1},     {{2027, 1, 3}, 3},     {{2024, 3, 1}, 61},   {{2023, 3, 1}, 60},
      {{2024, 2, 29}, 60},   {{2023, 2, 29}, 0},    {{2024, 12, 31}, 366}, {{2023, 12, 31}, 365},
      {{1900, 3, 1}, 61},    {{2100, 12, 31}, 366}, {{2026, 4, 31}, 0},   {{2026, 0, 1}, 0},
      {{2026, 13, 1}, 0},    {{2026, 6, 0}, 0},     {{2026, 12, 1}, 335},  {{2024, 12, 1}, 336},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" + std::to_string(c.date.day));
    EXPECT_EQ(CounterDayNumber(c.date), c.expected);
  }
  for (int year : {2023, 2024}) {
    EXPECT_EQ(CounterDateOf(year, 0).day, 0);
    EXPECT_EQ(CounterDateOf(year, CounterDaysInYear(year) + 1).day, 0);
    for (int n = 1; n <= CounterDaysInYear(year); ++n) {
      CounterDate d = CounterDateOf(year, n);
      ASSERT_EQ(CounterDayNumber(d), n) << year << " counter " << n;
    }
  }
}

TEST(CounterFile, BytesAreLittleEndianPaddedWithZerosAndCutAt1464) {
  std::string b = "\x01\x02\x03\x04\xff\xff\xff\xff\x05";
  CounterYear y = ParseCounterYear(b);
  EXPECT_EQ(y[0], 0x04030201u);
  EXPECT_EQ(y[1], 0xffffffffu);
  EXPECT_EQ(y[2], 5u);  // a partial counter is its bytes padded with zeros
  EXPECT_EQ(y[3], 0u);

  std::string full(kCounterFileBytes + 8, '\0');
  full[kCounterFileBytes - 4] = 7;  // counter 366
  full[kCounterFileBytes] = 9;      // past the year: not a counter
  y = ParseCounterYear(full);
  EXPECT_EQ(CounterOn(y, 366), 7u);
  EXPECT_EQ(CounterOn(y, 367), 0u);
  EXPECT_EQ(CounterOn(y, 0), 0u);
  EXPECT_EQ(ParseCounterYear(""), CounterYear{});
}

TEST(CounterFile, TodayLast7AndLast30AcrossTheTurnOfTheYear) {
  const auto path = [](int year) { return "STATS\\SMSSENT-" + std::to_string(year) + ".CTR"; };
  struct Case {
    const char* what;
    CounterDate today;
    bool previousExists;
    CounterSums expected;
    bool readsPrevious;
  };
  // This year's counter k holds k, last year's holds 1000 * k.
  const Case cases[] = {
      {"3 January after a common year", {2027, 1, 3}, true,
       {3, RampSum(1, 1, 3) + RampSum(1000, 362, 365), RampSum(1, 1, 3) + RampSum(1000, 339, 365)}, true},
      {"3 January after a leap year", {2025, 1, 3}, true,
       {3, RampSum(1, 1, 3) + RampSum(1000, 363, 366), RampSum(1, 1, 3) + RampSum(1000, 340, 366)}, true},
      {"1 January, previous year missing", {2027, 1, 1}, false, {1, 1, 1}, true},
      {"7 January needs no December for Last 7", {2027, 1, 7}, true,
       {7, RampSum(1, 1, 7), RampSum(1, 1, 7) + RampSum(1000, 343, 365)}, true},
      {"29 January takes one day of December", {2027, 1, 29}, true,
       {29, RampSum(1, 23, 29), RampSum(1, 1, 29) + 365000}, true},
      {"30 January stays in this year", {2027, 1, 30}, true, {30, RampSum(1, 24, 30), RampSum(1, 1, 30)}, false},
      {"1 March of a leap year is counter 61", {2024, 3, 1}, true, {61, RampSum(1, 55, 61), RampSum(1, 32, 61)}, false},
      {"1 March of a common year is counter 60", {2023, 3, 1}, true,
       {60, RampSum(1, 54, 60), RampSum(1, 31, 60)}, false},
      {"31 December of a leap year is counter 366", {2024, 12, 31}, true,
       {366, RampSum(1, 360, 366), RampSum(1, 337, 366)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemFiles files;
    files.Put(path(c.today.year), Ramp(1));
    if (c.previousExists) files.Put(path(c.today.year - 1), Ramp(1000));
    EXPECT_EQ(ReadCounterSums(files, path, c.today), c.expected);
    bool askedPrevious = false;
    for (const auto& p : files.asked) askedPrevious |= p == path(c.today.year - 1);
    EXPECT_EQ(askedPrevious, c.readsPrevious);
  }
}

TEST(CounterFile, ShortAndMissingFilesReadAsZeros) {
  const auto path = [](int year) { return "SMSFAILED-" + std::to_string(year) + ".CTR"; };
  MemFiles files;
  files.Put(path(2026), std::vector<uint32_t>(25, 1));  // 100 bytes: counters 1..25
  ASSERT_EQ(files.files[path(2026)].size(), 100u);
  EXPECT_EQ(ReadCounterSums(files, path, {2026, 1, 25}), (CounterSums{1, 7, 25}));
  EXPECT_EQ(ReadCounterSums(files, path, {2026, 1, 31}), (CounterSums{0, 1, 24}));
  EXPECT_EQ(ReadCounterSums(files, path, {2026, 2, 1}), (CounterSums{0, 0, 23}));
  EXPECT_EQ(ReadCounterSums(files, path, {2030, 6, 1}), (CounterSums{}));
  EXPECT_EQ(ReadCounterSums(files, path, {2026, 2, 30}), (CounterSums{}));  // no such day
}

TEST(CounterFile, SumsOfBusyDaysDoNotWrap) {
  CounterYear current{}, previous{};
  current.fill(0xffffffffu);
  previous[364] = 2;
  EXPECT_EQ(SumLastDays(current, previous, 2027, 1, 2), 0x100000001ull);
  EXPECT_EQ(SumLastDays(current, previous, 2027, 1, 0), 0u);
  EXPECT_EQ(SumLastDays(current, previous, 2027, 300, 30), 30ull * 0xffffffffu);
  // More days than two years hold: everything of both, no reading past them.
  previous.fill(1);
  EXPECT_EQ(SumLastDays(current, previous, 2027, 1, 5000), 0xffffffffull + 365u);
  EXPECT_EQ(CounterText(30ull * 0xffffffffu), "128849018850");
}

TEST(CounterFile, CounterRowsAndFileNames) {
  const char* expected[kCounterRowCount][3] = {
      {"SMS Submitted:", "SMSSUBMIT", nullptr},
      {"SMS Sent:", "SMSSENT", nullptr},
      {"SMS Received:", "SMSRECEIVED", nullptr},
      {"SMS Failed:", "SMSFAILED", nullptr},
      {"SMS Retried:", "SMSRETRY", nullptr},
      {"MMS Processed (User):", "MMSIN-USER", nullptr},
      {"MMS Processed (VASP):", "MMSIN-VASP", "MMSIN-MODEM"},
      {"MMS Sent (MMSC):", "MMSOUT-MMSC", nullptr},
      {"MMS Sent (VASP):", "MMSOUT-VASP", nullptr},
      {"MMS Sent (SMTP):", "MMSOUT-SMTP", nullptr},
      {"MMS Retrieved (User):", "MMSRETRIEVED", nullptr},
  };
  for (size_t i = 0; i < kCounterRowCount; ++i) {
    EXPECT_STREQ(kCounterRows[i].label, expected[i][0]);
    EXPECT_STREQ(kCounterRows[i].names[0], expected[i][1]);
    if (expected[i][2])
      EXPECT_STREQ(kCounterRows[i].names[1], expected[i][2]);
    else
      EXPECT_EQ(kCounterRows[i].names[1], nullptr) << i;
  }
  EXPECT_EQ(CounterFileName("SMSSENT", 2026), "SMSSENT-2026.CTR");
  EXPECT_EQ(CounterFileName("SMPP - host-2775", 2018), "SMPP - host-2775-2018.CTR");
  EXPECT_EQ(CounterText(0), "");
  EXPECT_EQ(CounterText(4294967295u), "4294967295");
}

TEST(CounterFile, TheVaspRowAddsTheModemCounter) {
  MemFiles files;
  files.Put("S\\MMSIN-VASP-2026.CTR", Ramp(1));
  files.Put("S\\MMSIN-MODEM-2026.CTR", Ramp(100));
  files.Put("S\\MMSIN-MODEM-2025.CTR", Ramp(10000));
  const CounterRow& vasp = kCounterRows[6];
  EXPECT_EQ(ReadCounterRow(files, "S\\", vasp, {2026, 1, 2}),
            (CounterSums{2 + 200, 3 + 300 + RampSum(10000, 361, 365), 3 + 300 + RampSum(10000, 338, 365)}));
  const CounterRow& user = kCounterRows[5];
  EXPECT_EQ(ReadCounterRow(files, "S\\", user, {2026, 1, 2}), CounterSums{});
}
}  // namespace
