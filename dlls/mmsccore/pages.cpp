// The MMSC library's property-sheet page: the MMSC.INI settings the
// configuration program reads (the SMTP relay host and the VASP directory).
// It follows the sheet's conventions on its own, since the library cannot
// reach the program's: its own unsaved flag, answered through the sibling
// query 2038, the cancel question, help and apply.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>

#include <string>

#include "DIALOG_MMSC.h"
#include "app/libs/mmsccore.h"
#include "app/libs/userstore.h"

namespace {
constexpr WPARAM kQueryUnsavedChanges = 2038;
constexpr const char* kCaption = "Tarvex SMS/MMS Gateway v2012.11.30";

bool g_unsaved = false;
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

INT_PTR Answer(HWND page, LONG_PTR value) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, value);
  return TRUE;
}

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

INT_PTR OnNotify(HWND page, const NMHDR* hdr) {
  HWND sheet = GetParent(page);
  switch (hdr->code) {
    case PSN_APPLY:
      Save(page);
      g_unsaved = false;
      return Answer(page, PSNRET_NOERROR);
    case PSN_QUERYCANCEL: {
      bool stay = false;
      if (g_unsaved || PropSheet_QuerySiblings(sheet, kQueryUnsavedChanges, 0) != 0)
        stay = MessageBoxA(page, "Exit without saving configuration changes?", kCaption,
                           MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES;
      return Answer(page, stay ? TRUE : FALSE);
    }
    case PSN_HELP: {
      std::string dir = Directory(GetRealProgramDirectory);
      ShellExecuteA(page, "open", (dir + "tarvexsms.pdf").c_str(), nullptr, dir.c_str(), SW_SHOWNORMAL);
      return TRUE;
    }
    case PSN_KILLACTIVE:
      return Answer(page, FALSE);
  }
  return FALSE;
}

INT_PTR CALLBACK MmscPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Load(page);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE && !g_loading) {
        g_unsaved = true;
        PropSheet_Changed(GetParent(page), page);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      return OnNotify(page, reinterpret_cast<const NMHDR*>(lParam));
    default:
      if (msg == PSM_QUERYSIBLINGS && wParam == kQueryUnsavedChanges) return Answer(page, g_unsaved ? 1 : 0);
      return FALSE;
  }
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
  g_unsaved = false;
  return TRUE;
}
