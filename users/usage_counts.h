// Message counts of users and connections from their daily counter files:
// a user's quota (today and this month) and the lines of the statistics
// dialog.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/counter_file.h"

namespace tarvex::users {
struct QuotaCounts {
  uint32_t today = 0;
  uint32_t month = 0;
  bool operator==(const QuotaCounts&) const = default;
};
// Today's count and the sum from the first to the last day of today's month.
QuotaCounts QuotaFor(const monitor::CounterYear& counts, const monitor::CounterDate& today);

// A user's quota file for a year: "%d.QTA".
std::string QuotaFileName(int year);
// A connection's counter file for a year: its section name with ":", "/"
// and "\" made "-", then "-%d.CTR".
std::string ConnectionCounterFileName(std::string_view sectionName, int year);

// The first year the statistics dialog lists.
inline constexpr int kFirstStatsYear = 2000;
// The statistics lines for the years whose files exist (earlier years are
// left out): "%s %u, %d\t%u messages" for each day with messages and
// "   TOTAL - %s %d\t%u messages" after each month with any.
std::vector<std::string> StatsLines(const std::map<int, monitor::CounterYear>& years);
}  // namespace tarvex::users
