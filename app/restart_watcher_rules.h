// Decisions of the restart watcher and the queue-size scan that need no
// operating system: when the trigger calls for a restart, how often the queue
// is counted and which directories count.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {
// The trigger holds a 14-digit local time stamp: a value that compares
// greater (ignoring case) than the one seen at start means "restart".
bool TriggerCallsForRestart(std::string_view current, std::string_view atStart);

// Seconds between queue scans: 3 with the gateway's cached counter, else 10.
uint32_t QueueRefreshSeconds(bool cacheQSize);

// The gateway's queue counter: the first little-endian unsigned 32-bit value
// of its counter file, 0 when the file is shorter.
uint32_t QueueCounterFromBytes(std::string_view bytes);

// One directory entry of the queue directory listing. "." stands for the
// queue directory itself; ".." is never counted. With the cached counter only
// the "MMSQ__" subdirectories are counted (the counter covers the rest).
bool IsCountedQueueDirectory(std::string_view name, bool cacheQSize);
}  // namespace tarvex
