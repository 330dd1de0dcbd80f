#include "users/usage_counts.h"

#include "base/datadirs.h"
#include "base/text.h"

namespace tarvex::users {
namespace {
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
}  // namespace

QuotaCounts QuotaFor(const monitor::CounterYear& counts, const monitor::CounterDate& today) {
  QuotaCounts q;
  q.today = monitor::CounterOn(counts, monitor::CounterDayNumber(today));
  int first = monitor::CounterDayNumber({today.year, today.month, 1});
  int days = monitor::CounterDaysInMonth(today.year, today.month);
  if (first == 0) return q;
  for (int d = first; d < first + days; ++d) q.month += monitor::CounterOn(counts, d);
  return q;
}

std::string QuotaFileName(int year) { return std::to_string(year) + ".QTA"; }

std::string ConnectionCounterFileName(std::string_view sectionName, int year) {
  return monitor::CounterFileName(QueueSubdirName(sectionName), year);
}

std::vector<std::string> StatsLines(const std::map<int, monitor::CounterYear>& years) {
  std::vector<std::string> lines;
  for (const auto& [year, counts] : years) {
    if (year < kFirstStatsYear) continue;
    int dayNumber = 1;
    for (int month = 1; month <= 12; ++month) {
      uint32_t total = 0;
      for (int day = 1; day <= monitor::CounterDaysInMonth(year, month); ++day, ++dayNumber) {
        uint32_t n = monitor::CounterOn(counts, dayNumber);
        if (!n) continue;
        total += n;
        lines.push_back(StrFormat("%s %u, %d\t%u messages", kMonths[month - 1], (unsigned)day, year, (unsigned)n));
      }
      if (total)
        lines.push_back(StrFormat("   TOTAL - %s %d\t%u messages", kMonths[month - 1], year, (unsigned)total));
    }
  }
  return lines;
}
}  // namespace tarvex::users
