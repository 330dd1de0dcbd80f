// Export/import decoration shared by the sibling library contracts: the DLL
// that defines LIBNAME_BUILD exports its names undecorated; the program only
// uses the declarations to name the pointer types it binds at run time.
#pragma once
#define TARVEX_EXPORT extern "C" __declspec(dllexport)
#define TARVEX_DECLARE extern "C"
