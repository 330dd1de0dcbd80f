#include "tests/support/dialog_driver.h"

#include <commctrl.h>
#include <prsht.h>

#include <vector>

namespace tarvex::test {
namespace {
DialogDriver* g_driver = nullptr;

struct Search {
  const std::string* caption;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  char cls[32] = {}, title[256] = {};
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, title, sizeof title);
  if (IsWindowVisible(w) && std::string(cls) == "#32770" && *s->caption == title) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

DialogDriver::DialogDriver() {
  g_driver = this;
  timer_ = SetTimer(nullptr, 0, 20, Tick);
}

DialogDriver::~DialogDriver() {
  KillTimer(nullptr, timer_);
  g_driver = nullptr;
}

void DialogDriver::When(const std::string& caption, std::function<void(HWND)> action) {
  steps_.push_back({caption, std::move(action)});
}

void CALLBACK DialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  DialogDriver* d = g_driver;
  if (!d || d->busy_ || d->steps_.empty()) return;
  Search s{&d->steps_.front().caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, (LPARAM)&s);
  if (!s.found) return;
  Step step = std::move(d->steps_.front());
  d->steps_.pop_front();
  d->busy_ = true;
  step.action(s.found);
  d->busy_ = false;
}

void SetText(HWND dlg, int id, const std::string& text) {
  SendMessageA(GetDlgItem(dlg, id), WM_SETTEXT, 0, (LPARAM)text.c_str());
}

std::string GetText(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  int n = GetWindowTextLengthA(c);
  std::string s((size_t)n + 1, '\0');
  GetWindowTextA(c, s.data(), n + 1);
  s.resize((size_t)n);
  return s;
}

void PostClick(HWND dlg, int id) { PostMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
void SetCheck(HWND dlg, int id, bool on) {
  if (Checked(dlg, id) != on) Click(dlg, id);
}

TestSheet::TestSheet(std::initializer_list<PageSpec> pages) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  std::vector<PROPSHEETPAGEA> psp;
  for (const PageSpec& p : pages) {
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.hInstance = GetModuleHandleA(nullptr);
    page.pszTemplate = p.templateName;
    page.pfnDlgProc = p.proc;
    psp.push_back(page);
  }
  PROPSHEETHEADERA h = {};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
  h.pszCaption = "Test";
  h.nPages = (UINT)psp.size();
  h.ppsp = psp.data();
  sheet_ = (HWND)PropertySheetA(&h);
}

TestSheet::~TestSheet() {
  if (sheet_) DestroyWindow(sheet_);
}

HWND TestSheet::Page(int index) const { return PropSheet_IndexToHwnd(sheet_, index); }

bool TestSheet::Apply() { return SendMessageA(sheet_, PSM_APPLY, 0, 0) != FALSE; }
}  // namespace tarvex::test
