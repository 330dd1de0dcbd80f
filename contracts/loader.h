// All-or-nothing binding of a sibling library by file name and entry names.
#pragma once
#include <windows.h>

#include <initializer_list>

namespace tarvex {
// Loads `file` the Windows way (program directory first) and looks up every
// name; fills out[i] for names[i]. When the file or any name is missing the
// library is unloaded and nullptr returned. `optional` names may be absent
// (their slot is then null) without failing the bind.
HMODULE BindLibrary(const char* file, std::initializer_list<const char*> names, FARPROC* out,
                    std::initializer_list<const char*> optional = {}, FARPROC* optionalOut = nullptr);
}  // namespace tarvex
