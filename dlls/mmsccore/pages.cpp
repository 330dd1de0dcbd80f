// The MMSC library's property-sheet pages.
#include <windows.h>

#include "app/libs/mmsccore.h"

MMSCCORE_API int MMSConfigGetNumberOfPropertySheetPages(void) { return 0; }

MMSCCORE_API BOOL MMSConfigAddPropertySheetPages(PROPSHEETHEADERA* header, PROPSHEETPAGEA* pages) {
  return header != nullptr && pages != nullptr;
}
