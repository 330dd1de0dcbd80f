#include "win/module_path.h"

#include "base/datadirs.h"

namespace tarvex {
HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCSTR>(address), &module);
  return module;
}

HMODULE ThisModule() { return ModuleOf(reinterpret_cast<const void*>(&ThisModule)); }

std::string ModuleFileName(HMODULE module) {
  char buf[MAX_PATH * 4] = {};
  DWORD n = GetModuleFileNameA(module, buf, sizeof buf);
  // A full buffer means a cut name: no path beats a wrong one.
  return std::string(buf, n < sizeof buf ? n : 0);
}

std::string ProgramPath() { return ModuleFileName(nullptr); }
std::string ProgramFolder() { return DirectoryOf(ProgramPath()); }
std::string ThisModuleFolder() { return DirectoryOf(ModuleFileName(ThisModule())); }
}  // namespace tarvex
