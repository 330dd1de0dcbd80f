// The property sheet and its page table.
#pragma once
#include <windows.h>
#include <prsht.h>

#include <string>

namespace tarvex {
// One row of the page table. Later pages are added by adding a row.
struct PageRow {
  const char* title;           // used unless titleFn is set
  const char* dialogTemplate;  // "DIALOG_..."
  DLGPROC proc;
  bool (*condition)();         // null: always shown
  const char* (*titleFn)();    // e.g. "SMSC" or "Modems"
};

// Runs the sheet modally on this thread (start-up steps 10 to 11 are the
// caller's). Returns when the sheet closes.
void RunPropertySheet();
}  // namespace tarvex
