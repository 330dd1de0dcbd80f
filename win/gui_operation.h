// What the GUI thread is in the middle of, as far as ending the process is
// concerned: an Apply or a connection test must run to its end, so that the
// restart watcher never cuts a configuration in half. The GUI thread marks
// such operations; the watcher waits until it is between them and keeps it
// there while it relaunches the program.
#pragma once
#include <windows.h>

#include <atomic>

namespace tarvex {
// Marks one operation for its lifetime; operations nest.
class GuiOperation {
 public:
  GuiOperation();
  ~GuiOperation();
  GuiOperation(const GuiOperation&) = delete;
  GuiOperation& operator=(const GuiOperation&) = delete;
};

// Marks an operation from now until the GUI thread's message loop runs again:
// the sheet's apply goes to every page in turn without returning to it.
void HoldGuiOperationUntilIdle();
// Ends such a hold at once (the sheet has closed and no loop may run again).
void EndGuiOperationHold();

// For the watcher thread: waits until the GUI thread is between operations and
// then keeps it there (for good: the process is about to end). False, with
// nothing kept, when `giveUp` became true first.
bool WaitBetweenGuiOperations(const std::atomic<bool>& giveUp);
}  // namespace tarvex
