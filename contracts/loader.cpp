#include "contracts/loader.h"

#include <vector>

namespace tarvex {
namespace {
HMODULE Load(const char* file) {
  // No "missing DLL" box from the system: an absent library is a normal case.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(file);
  SetErrorMode(oldMode);
  return module;
}
}  // namespace

HMODULE BindLibrary(const char* file, std::initializer_list<const char*> names, FARPROC* out,
                    std::initializer_list<const char*> optional, FARPROC* optionalOut) {
  std::vector<EntryPoint> entries;
  size_t i = 0;
  for (const char* name : names) entries.push_back(Required(name, out[i++]));
  i = 0;
  for (const char* name : optional) {
    if (optionalOut) entries.push_back(Optional(name, optionalOut[i]));
    ++i;
  }
  return BindEntryPoints(file, entries.data(), entries.size());
}

HMODULE BindEntryPoints(const char* file, const EntryPoint* entries, size_t count) {
  for (size_t i = 0; i < count; ++i) entries[i].fill(entries[i].slot, nullptr);
  HMODULE module = Load(file);
  if (!module) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    FARPROC p = GetProcAddress(module, entries[i].name);
    if (!p && !entries[i].optional) {
      FreeLibrary(module);
      for (size_t j = 0; j < count; ++j) entries[j].fill(entries[j].slot, nullptr);
      return nullptr;
    }
    entries[i].fill(entries[i].slot, p);
  }
  return module;
}
}  // namespace tarvex
