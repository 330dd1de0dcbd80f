// bench_users_page: the SMS Users page on the account store of the
// program-data directory (100,000 users, made by bench_userstore_fixtures):
// page creation to first paint, scrolling through the whole list,
// type-ahead to a name near the end, and the slowest of 1,000 adds, renames
// and deletes made through the page's own buttons, the editor answered at
// once (the time is the page's, from the click to the list redrawn). Each
// operation's time is also split into the editor (from the click until its
// window is gone: Wine's dialog creation and destruction, the form filled
// and read back) and what the page and the store do after OK; the cost of
// one routing-key write into the 1 MB PELDOR.INI is measured on its own.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dialogs/DIALOG_SMSUSERS.h"
#include "dialogs/DIALOG_USERINFO.h"
#include "users/dialog_smsusers.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/msgbox.h"

namespace {
double Ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

void Line(const char* what, double ms, double goal) {
  if (goal <= 0) {
    printf("  %-64s %9.2f ms\n", what, ms);
    return;
  }
  printf("  %-64s %9.2f ms   goal < %g ms%s\n", what, ms, goal, ms < goal ? "" : "   MISSED");
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// What the editor gets when it opens: a name to type, then OK. The moment
// its window has been destroyed ends the editor's share of a click.
std::string g_typeName;
HHOOK g_hook = nullptr;
HWND g_editor = nullptr;
double g_editorGone = 0;
LRESULT CALLBACK AnswerEditor(int code, WPARAM wParam, LPARAM lParam) {
  const CWPRETSTRUCT* c = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && c->message == WM_INITDIALOG && GetDlgItem(c->hwnd, IDC_USERINFO_NAME)) {
    g_editor = c->hwnd;
    SetDlgItemTextA(c->hwnd, IDC_USERINFO_NAME, g_typeName.c_str());
    PostMessageA(c->hwnd, WM_COMMAND, IDOK, 0);
  } else if (code == HC_ACTION && c->message == WM_NCDESTROY && c->hwnd == g_editor) {
    g_editorGone = Ms();
    g_editor = nullptr;
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

HWND List(HWND page) { return GetDlgItem(page, IDC_SMSUSERS_LIST); }

void SelectOnly(HWND page, int index) {
  LVITEMA none = {};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  for (int i = (int)SendMessageA(List(page), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); i >= 0;
       i = (int)SendMessageA(List(page), LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED))
    SendMessageA(List(page), LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&none);
  LVITEMA it = {};
  it.stateMask = it.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(List(page), LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&it);
}

struct Op {
  double total, editor;
};

// One click of a page button, until the list has been redrawn.
Op Press(HWND page, int id) {
  g_editor = nullptr;
  g_editorGone = 0;
  double t = Ms();
  SendDlgItemMessageA(page, id, BM_CLICK, 0, 0);
  UpdateWindow(List(page));
  double end = Ms();
  return {end - t, g_editorGone > 0 ? g_editorGone - t : 0};
}

std::string CellText(HWND page, int item) {
  char buf[64] = {};
  LVITEMA it = {};
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(List(page), LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&it);
  return buf;
}
}  // namespace

int main() {
  if (!tarvex::PrepareProcess()) return 1;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  tarvex::SetMessageBoxHook([](const tarvex::MessageBoxCall&) { return IDYES; });
  g_hook = SetWindowsHookExA(WH_CALLWNDPROCRET, AnswerEditor, nullptr, GetCurrentThreadId());

  PROPSHEETPAGEA psp = {};
  psp.dwSize = sizeof psp;
  psp.hInstance = GetModuleHandleA(nullptr);
  psp.pszTemplate = "DIALOG_SMSUSERS";
  psp.pfnDlgProc = tarvex::UsersPageProc;
  PROPSHEETHEADERA h = {};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
  h.pszCaption = "SMS Users";
  h.nPages = 1;
  h.ppsp = &psp;
  // The first window of the process also pays for what every first window
  // does under Wine (fonts, classes, the first read of PELDOR.INI); the page
  // made a second time is what a running program pays when the tab is chosen.
  double t = Ms();
  HWND sheet = (HWND)PropertySheetA(&h);
  HWND page = PropSheet_GetCurrentPageHwnd(sheet);
  UpdateWindow(sheet);
  double ready = Ms() - t;
  int count = (int)SendMessageA(List(page), LVM_GETITEMCOUNT, 0, 0);
  printf("SMS Users page, %d users:\n", count);
  Line("page created and first painted", ready, 200);
  DestroyWindow(sheet);
  Pump();
  t = Ms();
  sheet = (HWND)PropertySheetA(&h);
  page = PropSheet_GetCurrentPageHwnd(sheet);
  UpdateWindow(sheet);
  Line("page created again and first painted (program running)", Ms() - t, 200);

  int perPage = std::max(1, (int)SendMessageA(List(page), LVM_GETCOUNTPERPAGE, 0, 0));
  double worstStep = 0;
  t = Ms();
  for (int top = 0; top < count; top += perPage) {
    double s = Ms();
    SendMessageA(List(page), LVM_ENSUREVISIBLE, (WPARAM)std::min(count - 1, top + perPage - 1), FALSE);
    UpdateWindow(List(page));
    worstStep = std::max(worstStep, Ms() - s);
  }
  char label[128];
  snprintf(label, sizeof label, "scroll through the whole list, page by page (%d pages)", (count + perPage - 1) / perPage);
  Line(label, Ms() - t, 0);
  Line("  slowest page of the scroll", worstStep, 50);

  LVFINDINFOA find = {};
  find.flags = LVFI_PARTIAL | LVFI_STRING;
  find.psz = "user09990";
  t = Ms();
  LRESULT found = SendMessageA(List(page), LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
  SendMessageA(List(page), LVM_ENSUREVISIBLE, (WPARAM)found, FALSE);
  UpdateWindow(List(page));
  Line("type-ahead to user09990 and show it", Ms() - t, 50);

  const int ops = 1000;
  std::vector<Op> adds, renames, deletes;
  for (int i = 0; i < ops; ++i) {
    char name[32];
    snprintf(name, sizeof name, "user%06d-bench", (int)((i * 7919L) % 100000));
    g_typeName = name;
    adds.push_back(Press(page, IDC_SMSUSERS_ADD));
    Pump();
  }
  for (int i = 0; i < ops; ++i) {
    char name[32];
    snprintf(name, sizeof name, "user%06d-bench", (int)((i * 7919L) % 100000));
    find.psz = name;
    int index = (int)SendMessageA(List(page), LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
    if (index < 0 || CellText(page, index) != name) {
      printf("  %s was not added\n", name);
      continue;
    }
    SelectOnly(page, index);
    g_typeName = std::string(name) + "x";
    renames.push_back(Press(page, IDC_SMSUSERS_EDIT));
    Pump();
  }
  for (int i = 0; i < ops; ++i) {
    char name[32];
    snprintf(name, sizeof name, "user%06d-benchx", (int)((i * 7919L) % 100000));
    find.psz = name;
    int index = (int)SendMessageA(List(page), LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
    if (index < 0 || CellText(page, index) != name) {
      printf("  %s was not renamed\n", name);
      continue;
    }
    SelectOnly(page, index);
    deletes.push_back(Press(page, IDC_SMSUSERS_DELETE));
    Pump();
  }
  auto spread = [&](const char* what, std::vector<double> v, double goal) {
    std::sort(v.begin(), v.end());
    snprintf(label, sizeof label, "%s (median of %zu)", what, v.size());
    Line(label, v[v.size() / 2], 0);
    snprintf(label, sizeof label, "%s (99th percentile)", what);
    Line(label, v[v.size() * 99 / 100], 0);
    snprintf(label, sizeof label, "%s (slowest of %zu)", what, v.size());
    Line(label, v.back(), goal);
  };
  auto report = [&](const char* what, const std::vector<Op>& ops) {
    if (ops.empty()) return;
    std::vector<double> total, editor, rest;
    for (const Op& o : ops) {
      total.push_back(o.total);
      editor.push_back(o.editor);
      rest.push_back(o.total - o.editor);
    }
    spread(what, total, 50);
    if (*std::max_element(editor.begin(), editor.end()) > 0) spread("  of which the editor, opened to gone", editor, 0);
    spread("  of which the page and the store", rest, 50);
  };
  report("add a user through the page", adds);
  report("rename a user through the page", renames);
  report("delete a user through the page", deletes);

  // One routing key written and deleted again in the 1 MB PELDOR.INI: what a
  // rename or delete of a user with inbound routing adds.
  std::vector<double> writes, removals;
  for (int i = 0; i < 20; ++i) {
    std::string key = "user" + std::to_string(50000 + i);
    t = Ms();
    tarvex::IniWrite(tarvex::App().iniPath, "Inbound SMS Routing", key.c_str(), "+4470000" + std::to_string(i));
    writes.push_back(Ms() - t);
    t = Ms();
    tarvex::IniDeleteKey(tarvex::App().iniPath, "Inbound SMS Routing", key.c_str());
    removals.push_back(Ms() - t);
  }
  spread("routing key written into the 1 MB PELDOR.INI", writes, 0);
  spread("routing key deleted from the 1 MB PELDOR.INI", removals, 0);
  int left = (int)SendMessageA(List(page), LVM_GETITEMCOUNT, 0, 0);
  DestroyWindow(sheet);
  UnhookWindowsHookEx(g_hook);
  return adds.size() == ops && renames.size() == ops && deletes.size() == ops && left == count ? 0 : 1;
}
