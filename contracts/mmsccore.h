// Call contract of MMSCCORE.DLL: the MMSC service's control and its pages.
#pragma once
#include <windows.h>
#include <prsht.h>

#include "contracts/libapi.h"
#ifdef MMSCCORE_BUILD
#define MMSCCORE_API TARVEX_EXPORT
#else
#define MMSCCORE_API TARVEX_DECLARE
#endif

// mode: 0 from the GUI, 1 from the command line.
MMSCCORE_API BOOL InstallMMSCService(int mode);
MMSCCORE_API BOOL RemoveMMSCService(int mode);
MMSCCORE_API BOOL StartMMSCService(int mode);
MMSCCORE_API BOOL StopMMSCService(int mode);
MMSCCORE_API BOOL RestartMMSCService(int mode);
MMSCCORE_API BOOL IsMMSCServiceInstalled(void);
MMSCCORE_API BOOL IsMMSCServiceActive(void);
MMSCCORE_API int MMSConfigGetNumberOfPropertySheetPages(void);
// Appends the library's pages to `pages` at header->nPages and advances nPages.
MMSCCORE_API BOOL MMSConfigAddPropertySheetPages(PROPSHEETHEADERA* header, PROPSHEETPAGEA* pages);
