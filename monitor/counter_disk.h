// The daily counter files on disk: read while the gateway may be writing
// them, dated by the local clock.
#pragma once
#include <string>

#include "monitor/counter_file.h"

namespace tarvex::monitor {
// Opens read-only, sharing reads and writes with the gateway.
class DiskCounterFiles : public CounterFileSource {
 public:
  bool ReadHead(const std::string& path, size_t max, std::string& bytes) override;
};

// Today by the local clock, as the gateway dates its counters.
CounterDate LocalCounterDate();
}  // namespace tarvex::monitor
