// Where the running program and the module holding the caller live. The kit
// is a static library, so ThisModule() is the program in the program and the
// DLL in a DLL.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
HMODULE ModuleOf(const void* address);
HMODULE ThisModule();
// Full file name of a module (nullptr: the program); "" when it does not fit.
std::string ModuleFileName(HMODULE module);
std::string ProgramPath();
// The folder of the program / of this module, ending in a backslash.
std::string ProgramFolder();
std::string ThisModuleFolder();
}  // namespace tarvex
