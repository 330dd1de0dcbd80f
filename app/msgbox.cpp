#include "app/msgbox.h"

namespace tarvex {
namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int AppMessageBox(HWND owner, const std::string& text, UINT type, const char* caption) {
  if (Hook()) return Hook()(MessageBoxCall{owner, text, caption ? caption : "", type});
  return MessageBoxA(owner, text.c_str(), caption, type);
}
}  // namespace tarvex
