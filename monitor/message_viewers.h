// The message viewers, each a modal dialog on `owner`: the outbound SMS
// queue, the received SMS messages and the received MMS messages.
#pragma once
#include <windows.h>

namespace tarvex {
void OpenOutboundQueueViewer(HWND owner);
void OpenReceivedSmsViewer(HWND owner);
void OpenReceivedMmsViewer(HWND owner);
}  // namespace tarvex
