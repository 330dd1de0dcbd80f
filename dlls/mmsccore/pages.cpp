// The MMSC library's property-sheet page: the MMSC.INI settings the
// configuration program reads (the SMTP relay host and the VASP directory).
// It follows the sheet's conventions through win/page.h, linked into this
// library: its unsaved flag is the library's own, and the other pages learn
// of it through the sibling query 2038.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>

#include <string>

#include "DIALOG_MMSC.h"
#include "contracts/mmsccore.h"
#include "contracts/userstore.h"
#include "win/config.h"
#include "win/page.h"

namespace {
bool g_loading = false;

struct Field {
  int id;
  const char* key;
  int limit;
};
const Field kFields[] = {
    {IDC_MMSC_RELAYHOST, "RelayHost", 255},
    {IDC_MMSC_VASPDIR, "VASPConfigDir", 259},
};

HMODULE ThisModule() {
  HMODULE h = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &h);
  return h;
}

std::string Directory(void (*fn)(char*)) {
  char buf[USERSTORE_PATH_SIZE + 1] = {};
  fn(buf);
  return buf;
}

std::string MmscIni() { return Directory(GetProgramDataDirectory) + "MMSC.INI"; }

void Load(HWND page) {
  std::string ini = MmscIni();
  g_loading = true;
  for (const Field& f : kFields) {
    char buf[1024] = {};
    GetPrivateProfileStringA("MMSC", f.key, "", buf, sizeof buf, ini.c_str());
    SendDlgItemMessageA(page, f.id, EM_LIMITTEXT, f.limit, 0);
    std::string value(buf);
    if (value.size() > (size_t)f.limit) value.resize(f.limit);
    SetDlgItemTextA(page, f.id, value.c_str());
  }
  g_loading = false;
}

// Empty fields fall back to their defaults, so the key goes.
void Save(HWND page) {
  std::string ini = MmscIni();
  for (const Field& f : kFields) {
    char buf[1024] = {};
    GetDlgItemTextA(page, f.id, buf, sizeof buf);
    WritePrivateProfileStringA("MMSC", f.key, buf[0] ? buf : nullptr, ini.c_str());
  }
  // The account library caches MMSC.INI: let it read the new values.
  MMSCIniGetProfileString(nullptr, nullptr, nullptr, nullptr, 0);
}

INT_PTR CALLBACK MmscPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Load(page);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE && !g_loading) {
        tarvex::PageChanged(page, true);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) {
        Save(page);
        return tarvex::FinishApply(page, true);
      }
      break;
  }
  INT_PTR result = FALSE;
  if (tarvex::HandleCommonPageMessage(page, msg, wParam, lParam, &result)) return result;
  return FALSE;
}
}  // namespace

MMSCCORE_API int MMSConfigGetNumberOfPropertySheetPages(void) { return 1; }

MMSCCORE_API BOOL MMSConfigAddPropertySheetPages(PROPSHEETHEADERA* header, PROPSHEETPAGEA* pages) {
  if (header == nullptr || pages == nullptr) return FALSE;
  PROPSHEETPAGEA& page = pages[header->nPages];
  page = {};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_USETITLE | ((header->dwFlags & PSH_HASHELP) ? PSP_HASHELP : 0);
  page.hInstance = ThisModule();
  page.pszTemplate = "DIALOG_MMSC";
  page.pfnDlgProc = MmscPageProc;
  page.pszTitle = "MMSC";
  header->nPages += 1;
  tarvex::SetUnsavedChanges(false);
  // The help document of the program that shows the page, as its own pages open it.
  tarvex::App().helpPath = tarvex::ProgramDir() + "tarvexsms.pdf";
  return TRUE;
}
