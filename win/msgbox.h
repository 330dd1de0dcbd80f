// The one function every message box of the program goes through, so tests
// can answer boxes in-process and record what was shown.
//
// The seam has one state per process, held by the program: a DLL that links
// this file (MMSCCORE.DLL shows the cancel question on its page) has its own
// copy of the code, so its AppMessageBox forwards to the program's exported
// TarvexHostMessageBox, found with GetModuleHandle(nullptr) and GetProcAddress.
// A hook a test installs in its own program thus sees the DLL's boxes too.
// Only plain C types cross the module boundary: each module has its own
// static C++ runtime and heap. A host program without the export (one that
// does not link this file) leaves the DLL its own boxes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "base/caption.h"

namespace tarvex {
int AppMessageBox(HWND owner, const std::string& text, UINT type, const char* caption = kAppCaption);

// What a test sees of a box; the hook returns the button pressed (IDYES ...).
struct MessageBoxCall {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
// Installs a hook (tests) in the program; an empty hook restores real boxes.
void SetMessageBoxHook(MessageBoxHook hook);

// Name of the program's export that DLLs forward their boxes to.
inline constexpr const char* kHostMessageBoxExport = "TarvexHostMessageBox";
}  // namespace tarvex
