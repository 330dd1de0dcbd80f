#include "win/msgbox.h"

#include <atomic>
#include "win/module_path.h"

namespace tarvex {
namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

std::atomic<int> g_open{0};

int LocalMessageBox(HWND owner, const std::string& text, UINT type, const char* caption) {
  // counted while it is open: page timers keep running in its message loop
  struct Open {
    Open() { ++g_open; }
    ~Open() { --g_open; }
  } open;
  if (Hook()) return Hook()(MessageBoxCall{owner, text, caption ? caption : "", type});
  return MessageBoxA(owner, text.c_str(), caption, type);
}

using HostMessageBox = int (*)(HWND, const char*, UINT, const char*);

// The program's seam when this copy lives in a DLL, else nullptr. Looked up
// once: the program is loaded before any DLL it loads and stays until the end.
HostMessageBox HostSeam() {
  static const HostMessageBox host = []() -> HostMessageBox {
    HMODULE program = GetModuleHandleA(nullptr);
    if (program == nullptr || ModuleOf(reinterpret_cast<const void*>(&LocalMessageBox)) == program) return nullptr;
    return reinterpret_cast<HostMessageBox>(GetProcAddress(program, kHostMessageBoxExport));
  }();
  return host;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

bool AppMessageBoxOpen() { return g_open.load() > 0; }

int AppMessageBox(HWND owner, const std::string& text, UINT type, const char* caption) {
  if (HostMessageBox host = HostSeam()) return host(owner, text.c_str(), type, caption);
  return LocalMessageBox(owner, text, type, caption);
}
}  // namespace tarvex

extern "C" __declspec(dllexport) int TarvexHostMessageBox(HWND owner, const char* text, UINT type,
                                                          const char* caption) {
  return tarvex::LocalMessageBox(owner, text ? text : "", type, caption);
}
