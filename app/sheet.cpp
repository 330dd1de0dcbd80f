#include "app/sheet.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <vector>

#include "base/caption.h"
#include "contracts/bindings.h"
#include "win/config.h"
#include "win/ini.h"

namespace tarvex {
namespace {
// Room for the program's own pages; the MMSC library's come on top.
constexpr size_t kOwnPageSlots = 12;

int CALLBACK SheetCallback(HWND sheet, UINT msg, LPARAM) {
  if (msg == PSCB_INITIALIZED) {
    SetWindowLongPtrA(sheet, GWL_STYLE, GetWindowLongPtrA(sheet, GWL_STYLE) | WS_MINIMIZEBOX);
    HMENU menu = GetSystemMenu(sheet, FALSE);
    if (menu) AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Minimize");
    DrawMenuBar(sheet);
  }
  return 0;
}

void AddRows(std::span<const PageRow> rows, PROPSHEETHEADERA& header, std::vector<PROPSHEETPAGEA>& pages) {
  for (const PageRow& row : rows) {
    if (row.condition && !row.condition()) continue;
    if (header.nPages >= pages.size()) return;
    PROPSHEETPAGEA& page = pages[header.nPages++];
    page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_USETITLE | (App().helpAvailable ? PSP_HASHELP : 0);
    page.hInstance = GetModuleHandleA(nullptr);
    page.pszTemplate = row.dialogTemplate;
    page.pfnDlgProc = row.proc;
    page.pszTitle = row.titleFn ? row.titleFn() : row.title;
  }
}
}  // namespace

bool StatusPageEnabled() { return App().statusPage; }
bool StatusPageDisabled() { return !App().statusPage; }
bool SslPageShown() { return App().sslAvailable || App().serverCert; }
const char* SmscPageTitle() { return Libs().smpp.Bound() ? "SMSC" : "Modems"; }

void RunPropertySheet(const PageTable& table, HICON icon) {
  MmscCore& mmsc = Libs().mmsc;
  int libraryPages = mmsc.Bound() ? mmsc.GetNumberOfPropertySheetPages() : 0;
  if (libraryPages < 0) libraryPages = 0;
  std::vector<PROPSHEETPAGEA> pages(kOwnPageSlots + libraryPages);

  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEHICON | PSH_USECALLBACK | (App().helpAvailable ? PSH_HASHELP : 0);
  header.hwndParent = nullptr;
  header.hInstance = GetModuleHandleA(nullptr);
  header.hIcon = icon;
  header.pszCaption = kAppCaption;
  header.ppsp = pages.data();
  header.pfnCallback = SheetCallback;

  AddRows(table.beforeLibraryPages, header, pages);
  if (mmsc.Bound() && libraryPages > 0) {
    UINT before = header.nPages;
    mmsc.AddPropertySheetPages(&header, pages.data());
    // The library may only advance the count, and only into its own slots.
    if (header.nPages < before || header.nPages > before + (UINT)libraryPages) header.nPages = before;
  }
  AddRows(table.afterLibraryPages, header, pages);

  // With no connection defined yet the sheet opens on the connection page.
  bool noConnection = IniRead(App().iniPath, "PELDOR", "Modem1", "").empty();
  header.nStartPage = (noConnection && header.nPages > 1) ? 1 : 0;
  PropertySheetA(&header);
}

void RunPropertySheet() { RunPropertySheet(ProgramPages(), LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1))); }
}  // namespace tarvex
