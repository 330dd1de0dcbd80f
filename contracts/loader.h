// All-or-nothing binding of a sibling library by file name and entry names.
#pragma once
#include <windows.h>

#include <cstddef>
#include <initializer_list>

namespace tarvex {
// Loads `file` the Windows way (program directory first) and looks up every
// name; fills out[i] for names[i]. When the file or any name is missing the
// library is unloaded and nullptr returned. `optional` names may be absent
// (their slot is then null) without failing the bind.
HMODULE BindLibrary(const char* file, std::initializer_list<const char*> names, FARPROC* out,
                    std::initializer_list<const char*> optional = {}, FARPROC* optionalOut = nullptr);

// One entry point and the typed slot it fills: Required("SMPPBind", lib.Bind).
struct EntryPoint {
  const char* name;
  void* slot;
  void (*fill)(void* slot, FARPROC address);
  bool optional;
};

template <class F>
EntryPoint Required(const char* name, F& slot) {
  return {name, &slot, [](void* s, FARPROC p) { *static_cast<F*>(s) = reinterpret_cast<F>(p); }, false};
}
template <class F>
EntryPoint Optional(const char* name, F& slot) {
  EntryPoint e = Required(name, slot);
  e.optional = true;
  return e;
}

// The way every caller binds a library: BindLibrary's rule over typed slots.
// On failure every slot is left null.
HMODULE BindEntryPoints(const char* file, const EntryPoint* entries, size_t count);
inline HMODULE BindEntryPoints(const char* file, std::initializer_list<EntryPoint> entries) {
  return BindEntryPoints(file, entries.begin(), entries.size());
}
}  // namespace tarvex
