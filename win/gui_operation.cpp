#include "win/gui_operation.h"

namespace tarvex {
namespace {
// A critical section rather than a flag: the watcher's check and its taking
// of the GUI thread must be one step, or an Apply could begin in between.
CRITICAL_SECTION& Section() {
  static CRITICAL_SECTION cs = [] {
    CRITICAL_SECTION c;
    InitializeCriticalSection(&c);
    return c;
  }();
  return cs;
}

UINT_PTR g_holdTimer = 0;  // GUI thread only

void CALLBACK EndHoldWhenIdle(HWND, UINT, UINT_PTR, DWORD) { EndGuiOperationHold(); }
}  // namespace

GuiOperation::GuiOperation() { EnterCriticalSection(&Section()); }
GuiOperation::~GuiOperation() { LeaveCriticalSection(&Section()); }

void HoldGuiOperationUntilIdle() {
  if (g_holdTimer) return;
  // A thread timer's callback runs from whatever message loop runs next on
  // this thread, modal ones included: that is when the apply is over.
  UINT_PTR timer = SetTimer(nullptr, 0, 0, EndHoldWhenIdle);
  if (!timer) return;
  EnterCriticalSection(&Section());
  g_holdTimer = timer;
}

void EndGuiOperationHold() {
  if (!g_holdTimer) return;
  KillTimer(nullptr, g_holdTimer);
  g_holdTimer = 0;
  LeaveCriticalSection(&Section());
}

bool WaitBetweenGuiOperations(const std::atomic<bool>& giveUp) {
  while (!TryEnterCriticalSection(&Section())) {
    if (giveUp) return false;
    Sleep(50);
  }
  return true;
}
}  // namespace tarvex
