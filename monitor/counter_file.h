// Daily counter files: one file per counter and calendar year holding 366
// little-endian unsigned 32-bit counts, counter 1 being 1 January. The
// gateway writes them; the Status page, the per-user quota and the
// per-connection statistics read them through this one reader.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex::monitor {
inline constexpr int kCounterDays = 366;
inline constexpr size_t kCounterFileBytes = kCounterDays * 4;  // 1464

struct CounterDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// The gateway's leap rule: every year divisible by 4 has the 366th counter.
bool CounterLeapYear(int year);
int CounterDaysInYear(int year);
int CounterDaysInMonth(int year, int month);  // 0 for a month outside 1..12
// Counter number (1..366) of a date; 0 when the date is not one (day 0,
// 30 February, month 13).
int CounterDayNumber(const CounterDate& date);
// The date of a counter number of a year; day 0 when the number is outside
// the year.
CounterDate CounterDateOf(int year, int dayNumber);

// One year's counts; element 0 is counter 1.
using CounterYear = std::array<uint32_t, kCounterDays>;

// A year from the bytes of its file: a short file reads as if padded with
// zero bytes, bytes past the 366th counter are ignored.
CounterYear ParseCounterYear(std::string_view bytes);

// Count of counter `dayNumber` (1-based); 0 outside 1..366.
inline uint32_t CounterOn(const CounterYear& counts, int dayNumber) {
  return dayNumber >= 1 && dayNumber <= kCounterDays ? counts[dayNumber - 1] : 0;
}

// Sum of the `days` counters ending on `dayNumber` of `year`; the days before
// 1 January come from `previous` (the year before), from its last day
// backwards (366 or 365 by the leap rule). Sums are 64-bit: thirty busy days
// of 32-bit counters must not wrap round to a small number.
uint64_t SumLastDays(const CounterYear& current, const CounterYear& previous, int year, int dayNumber, int days);

struct CounterSums {
  uint64_t today = 0;
  uint64_t last7 = 0;
  uint64_t last30 = 0;
  bool operator==(const CounterSums&) const = default;
};

// Where counter files come from: the disk in the program, a map in tests.
class CounterFileSource {
 public:
  virtual ~CounterFileSource() = default;
  // Up to `max` bytes from the start of the file at `path`; false when it is
  // missing or cannot be read.
  virtual bool ReadHead(const std::string& path, size_t max, std::string& bytes) = 0;
};

// A year's file: missing or unreadable reads as all zeros.
CounterYear ReadCounterYear(CounterFileSource& files, const std::string& path);

// The path of a counter's file for a year.
using CounterYearPath = std::function<std::string(int year)>;

// Today, Last 7 and Last 30 ending on `today`; last year's file is read only
// when the last 30 days reach into it.
CounterSums ReadCounterSums(CounterFileSource& files, const CounterYearPath& pathOf, const CounterDate& today);

// "SMSSENT" and 2026 give "SMSSENT-2026.CTR": the counter files of the
// statistics directory, and (with the connection's file-safe section name)
// the per-connection counter files.
std::string CounterFileName(std::string_view counterName, int year);

// One row of the Status page's counter table: its label and the one or two
// counters whose sums it shows added together.
struct CounterRow {
  const char* label;
  std::array<const char*, 2> names;  // names[1] may be nullptr
};
inline constexpr size_t kCounterRowCount = 11;
extern const std::array<CounterRow, kCounterRowCount> kCounterRows;

// A row's sums from the files in `statsDir` (ending in a backslash).
CounterSums ReadCounterRow(CounterFileSource& files, std::string_view statsDir, const CounterRow& row,
                           const CounterDate& today);

// A counter value as the page shows it: decimal, zero as an empty text.
std::string CounterText(uint64_t value);
}  // namespace tarvex::monitor
