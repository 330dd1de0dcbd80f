// The restart watcher: a thread that lives as long as the sheet, relaunches
// the program when ConfigurationUpdateTriggerRestart grows, and keeps the
// cached outbound queue size current. It shares only the three single words
// of AppState with the GUI thread and never touches windows.
#pragma once

namespace tarvex {
// Clears the stop flag and starts the thread.
void StartRestartWatcher();
// Sets the stop flag and waits for the done flag: at most 30 checks, one
// second apart (through the clock seam).
void StopRestartWatcher();
// Counts the outbound queue (see restart_watcher_rules.h for the rules).
long ScanQueueSize();
}  // namespace tarvex
