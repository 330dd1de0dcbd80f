// The property sheet and its page table.
#pragma once
#include <windows.h>
#include <prsht.h>

#include <span>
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

// The pages in order: those ahead of the MMSC library's pages, then those
// after them.
struct PageTable {
  std::span<const PageRow> beforeLibraryPages;
  std::span<const PageRow> afterLibraryPages;
};
const PageTable& ProgramPages();

// Conditions and titles of the table's rows.
bool StatusPageEnabled();    // StatusDialogEnabled: the Status page comes first
bool StatusPageDisabled();   // ... else the Service page
bool SslPageShown();         // SSL available or a server certificate present
const char* SmscPageTitle(); // "SMSC", or "Modems" without SMPPLINK.DLL

// Runs the sheet modally on this thread; the caller starts and stops the
// restart watcher around it. Returns when the sheet closes.
void RunPropertySheet();
// The same with a given table and icon (tests give their own pages).
void RunPropertySheet(const PageTable& table, HICON icon);
}  // namespace tarvex
