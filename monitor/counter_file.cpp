#include "monitor/counter_file.h"

#include <algorithm>

namespace tarvex::monitor {
namespace {
constexpr int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

// Negative years still follow "divisible by 4" (-4 % 4 == 0 in C++).
bool CounterLeapYear(int year) { return year % 4 == 0; }
int CounterDaysInYear(int year) { return CounterLeapYear(year) ? 366 : 365; }

int CounterDaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[month - 1] + (month == 2 && CounterLeapYear(year) ? 1 : 0);
}

int CounterDayNumber(const CounterDate& d) {
  if (d.day < 1 || d.day > CounterDaysInMonth(d.year, d.month)) return 0;
  return kMonthStart[d.month - 1] + d.day + (d.month > 2 && CounterLeapYear(d.year) ? 1 : 0);
}

CounterDate CounterDateOf(int year, int dayNumber) {
  CounterDate d{year, 0, 0};
  if (dayNumber < 1 || dayNumber > CounterDaysInYear(year)) return d;
  int left = dayNumber;
  for (int m = 1; m <= 12; ++m) {
    int n = CounterDaysInMonth(year, m);
    if (left <= n) {
      d.month = m;
      d.day = left;
      return d;
    }
    left -= n;
  }
  return d;
}

CounterYear ParseCounterYear(std::string_view bytes) {
  CounterYear counts{};
  size_t n = std::min(bytes.size(), kCounterFileBytes);
  for (size_t i = 0; i < n; ++i)
    counts[i / 4] |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
  return counts;
}

uint64_t SumLastDays(const CounterYear& current, const CounterYear& previous, int year, int dayNumber, int days) {
  if (dayNumber < 1 || dayNumber > kCounterDays || days < 1) return 0;
  uint64_t sum = 0;
  int taken = 0;
  for (int d = dayNumber; d >= 1 && taken < days; --d, ++taken) sum += current[d - 1];
  for (int d = CounterDaysInYear(year - 1); d >= 1 && taken < days; --d, ++taken) sum += previous[d - 1];
  return sum;
}

CounterYear ReadCounterYear(CounterFileSource& files, const std::string& path) {
  std::string bytes;
  if (!files.ReadHead(path, kCounterFileBytes, bytes)) return CounterYear{};
  return ParseCounterYear(bytes);
}

CounterSums ReadCounterSums(CounterFileSource& files, const CounterYearPath& pathOf, const CounterDate& today) {
  int d = CounterDayNumber(today);
  if (d == 0) return {};
  CounterYear current = ReadCounterYear(files, pathOf(today.year));
  CounterYear previous{};
  if (d < 30) previous = ReadCounterYear(files, pathOf(today.year - 1));
  return {CounterOn(current, d), SumLastDays(current, previous, today.year, d, 7),
          SumLastDays(current, previous, today.year, d, 30)};
}

std::string CounterFileName(std::string_view counterName, int year) {
  return std::string(counterName) + "-" + std::to_string(year) + ".CTR";
}

const std::array<CounterRow, kCounterRowCount> kCounterRows = {{
    {"SMS Submitted:", {"SMSSUBMIT", nullptr}},
    {"SMS Sent:", {"SMSSENT", nullptr}},
    {"SMS Received:", {"SMSRECEIVED", nullptr}},
    {"SMS Failed:", {"SMSFAILED", nullptr}},
    {"SMS Retried:", {"SMSRETRY", nullptr}},
    {"MMS Processed (User):", {"MMSIN-USER", nullptr}},
    {"MMS Processed (VASP):", {"MMSIN-VASP", "MMSIN-MODEM"}},
    {"MMS Sent (MMSC):", {"MMSOUT-MMSC", nullptr}},
    {"MMS Sent (VASP):", {"MMSOUT-VASP", nullptr}},
    {"MMS Sent (SMTP):", {"MMSOUT-SMTP", nullptr}},
    {"MMS Retrieved (User):", {"MMSRETRIEVED", nullptr}},
}};

CounterSums ReadCounterRow(CounterFileSource& files, std::string_view statsDir, const CounterRow& row,
                           const CounterDate& today) {
  CounterSums total;
  for (const char* name : row.names) {
    if (!name) continue;
    CounterSums s = ReadCounterSums(
        files, [&](int year) { return std::string(statsDir) + CounterFileName(name, year); }, today);
    total.today += s.today;
    total.last7 += s.last7;
    total.last30 += s.last30;
  }
  return total;
}

std::string CounterText(uint64_t value) { return value ? std::to_string(value) : std::string(); }
}  // namespace tarvex::monitor
