// A message file that another process holds open cannot be deleted at once:
// a detached worker keeps trying for two minutes and reports nothing.
#pragma once
#include <string>

namespace tarvex {
// Deletes the file every 5 seconds (through the clock seam) while it exists,
// for up to 120 seconds. The worker keeps its own copy of the path.
void StartDeletionRetry(const std::string& path);
// The worker's loop, on the calling thread.
void RetryDeletion(const std::string& path);
}  // namespace tarvex
