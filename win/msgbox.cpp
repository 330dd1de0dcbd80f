#include "win/msgbox.h"

namespace tarvex {
namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

int LocalMessageBox(HWND owner, const std::string& text, UINT type, const char* caption) {
  if (Hook()) return Hook()(MessageBoxCall{owner, text, caption ? caption : "", type});
  return MessageBoxA(owner, text.c_str(), caption, type);
}

HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCSTR>(address), &module);
  return module;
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

int AppMessageBox(HWND owner, const std::string& text, UINT type, const char* caption) {
  if (HostMessageBox host = HostSeam()) return host(owner, text.c_str(), type, caption);
  return LocalMessageBox(owner, text, type, caption);
}
}  // namespace tarvex

extern "C" __declspec(dllexport) int TarvexHostMessageBox(HWND owner, const char* text, UINT type,
                                                          const char* caption) {
  return tarvex::LocalMessageBox(owner, text ? text : "", type, caption);
}
