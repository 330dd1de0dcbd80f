#include "contracts/loader.h"

namespace tarvex {
HMODULE BindLibrary(const char* file, std::initializer_list<const char*> names, FARPROC* out,
                    std::initializer_list<const char*> optional, FARPROC* optionalOut) {
  // No "missing DLL" box from the system: an absent library is a normal case.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(file);
  SetErrorMode(oldMode);
  if (!module) return nullptr;
  size_t i = 0;
  for (const char* name : names) {
    FARPROC p = GetProcAddress(module, name);
    if (!p) {
      FreeLibrary(module);
      for (size_t j = 0; j < names.size(); ++j) out[j] = nullptr;
      return nullptr;
    }
    out[i++] = p;
  }
  i = 0;
  for (const char* name : optional) {
    FARPROC p = GetProcAddress(module, name);
    if (optionalOut) optionalOut[i] = p;
    ++i;
  }
  return module;
}
}  // namespace tarvex
