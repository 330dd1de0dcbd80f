/*
 * Queries the OS version on every call and reports whether it is an NT-family release with major
 * version 6 or higher.
 */
#include "win/windows_version.h"

#include <windows.h>

namespace tarvex {
bool IsWindowsVistaOrLater() {
  OSVERSIONINFOA v = {};
  // GetVersionExA fails unless the size field is filled in first.
  v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // A failed query counts as older than Vista.
  if (!GetVersionExA(&v)) return false;
#pragma GCC diagnostic pop
  return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion >= 6;
}
}  // namespace tarvex
