#include "win/page.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <shellapi.h>

#include <atomic>

#include "base/datadirs.h"
#include "win/config.h"
#include "win/msgbox.h"

namespace tarvex {
namespace {
// Only the GUI thread touches it; atomic so a stray reader never tears it.
std::atomic<bool> g_unsaved{false};

HWND SheetOf(HWND page) { return GetParent(page); }

INT_PTR Answer(HWND page, LONG_PTR value) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, value);
  return TRUE;
}

bool SheetHasUnsavedChanges(HWND page) {
  return UnsavedChanges() || PropSheet_QuerySiblings(SheetOf(page), kQueryUnsavedChanges, 0) != 0;
}
}  // namespace

bool UnsavedChanges() { return g_unsaved.load(); }
void SetUnsavedChanges(bool on) { g_unsaved.store(on); }

void PageChanged(HWND page, bool notifySheet) {
  SetUnsavedChanges(true);
  if (notifySheet) PropSheet_Changed(SheetOf(page), page);
}

void OpenHelpDocument(HWND owner) {
  const std::string& doc = App().helpPath;
  std::string dir = DirectoryOf(doc);
  ShellExecuteA(owner, "open", doc.c_str(), nullptr, dir.empty() ? nullptr : dir.c_str(), SW_SHOWNORMAL);
}

bool HandleCommonPageMessage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (msg == PSM_QUERYSIBLINGS) {
    if (wParam != kQueryUnsavedChanges) return false;
    *result = Answer(page, UnsavedChanges() ? 1 : 0);
    return true;
  }
  if (msg != WM_NOTIFY) return false;
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  switch (hdr->code) {
    case PSN_QUERYCANCEL: {
      bool stay = false;
      if (SheetHasUnsavedChanges(page))
        stay = AppMessageBox(page, "Exit without saving configuration changes?",
                             MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES;
      *result = Answer(page, stay ? TRUE : FALSE);
      return true;
    }
    case PSN_HELP:
      OpenHelpDocument(page);
      *result = TRUE;
      return true;
    case PSN_KILLACTIVE:
      *result = Answer(page, FALSE);
      return true;
    case PSN_APPLY:
      *result = FinishApply(page, true);
      return true;
    default:
      return false;
  }
}

INT_PTR FinishApply(HWND page, bool ok) {
  if (ok) SetUnsavedChanges(false);
  return Answer(page, ok ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
}

bool SaveBeforeServiceOperation(HWND page) {
  if (!SheetHasUnsavedChanges(page)) return true;
  if (AppMessageBox(page, "Save configuration changes?", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return true;
  return PropSheet_Apply(SheetOf(page)) != FALSE;
}
}  // namespace tarvex
