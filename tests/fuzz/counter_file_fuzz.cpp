// Counter files come from the gateway's disk and may be any length or content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/counter_file.h"

namespace {
class OneFile : public tarvex::monitor::CounterFileSource {
 public:
  OneFile(std::string current, std::string previous) : current_(std::move(current)), previous_(std::move(previous)) {}
  bool ReadHead(const std::string& path, size_t max, std::string& bytes) override {
    if (max != tarvex::monitor::kCounterFileBytes) __builtin_trap();
    if (path == "C") bytes = current_.substr(0, max);
    else if (path == "P") bytes = previous_.substr(0, max);
    else return false;
    return true;
  }

 private:
  std::string current_, previous_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvex::monitor;
  if (size < 4) return 0;
  // First bytes pick the date and where the two files split.
  int year = 1990 + data[0] % 80;
  int dayNumber = 1 + (data[1] | (data[2] << 8)) % 370;
  size_t split = size > 4 ? data[3] % (size - 4 + 1) : 0;
  std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::string cur = rest.substr(0, split), prev = rest.substr(split);
  CounterDate today = CounterDateOf(year, dayNumber);
  OneFile files(cur, prev);
  int asked = 0;
  CounterSums s = ReadCounterSums(files, [&](int y) { ++asked; return y == year ? "C" : "P"; }, today);
  if (today.day == 0) {
    if (!(s == CounterSums{}) || asked) __builtin_trap();
    return 0;
  }
  // Cross-check against a plain day-by-day walk.
  CounterYear c = ParseCounterYear(cur), p = ParseCounterYear(prev);
  uint64_t w7 = 0, w30 = 0;
  for (int i = 0; i < 30; ++i) {
    int d = dayNumber - i;
    uint32_t v = d >= 1 ? c[d - 1] : p[CounterDaysInYear(year - 1) + d - 1];
    if (i < 7) w7 += v;
    w30 += v;
  }
  if (s.today != c[dayNumber - 1] || s.last7 != w7 || s.last30 != w30) __builtin_trap();
  return 0;
}
