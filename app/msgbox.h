// The one function every message box of the program goes through, so tests
// can answer boxes in-process and record what was shown.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "app/caption.h"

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
// Installs a hook (tests); an empty hook restores real boxes.
void SetMessageBoxHook(MessageBoxHook hook);
}  // namespace tarvex
