// The real program hands the event log viewer and the alert dialog to its
// first page: "Event Log" and "Manage Alerts" open them on the Status page
// and on the Service page alike.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>

#include "base/caption.h"
#include "dialogs/DIALOG_SERVICE.h"
#include "dialogs/DIALOG_STATUS.h"
#include "tests/support/real_program.h"
#include "tests/support/window_query.h"

namespace {
using namespace tarvex::test;

constexpr DWORD kOpenMs = 30000;

bool Gone(HWND w) {
  for (int i = 0; i < 200 && IsWindow(w) && IsWindowVisible(w); ++i) Sleep(50);
  return !IsWindow(w) || !IsWindowVisible(w);
}

TEST(MonitorDialogs, FirstPageButtonsOpenTheViewerAndTheAlertDialog) {
  struct Case {
    const char* statusDialog;
    int eventLog, alerts;
  } cases[] = {{"Yes", IDC_STATUS_EVENTLOG, IDC_STATUS_ALERTS}, {"No", IDC_SERVICE_EVENTLOG, IDC_SERVICE_ALERTS}};
  for (const Case& c : cases) {
    ProgramLayout program;
    // with a connection the sheet opens on its first page
    WritePrivateProfileStringA("PELDOR", "Modem1", "SMPP - smsc.example:2775", program.Ini().c_str());
    WritePrivateProfileStringA("PELDOR", "StatusDialogEnabled", c.statusDialog, program.Ini().c_str());
    ASSERT_TRUE(program.Start());
    HWND sheet = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
    ASSERT_NE(sheet, nullptr) << c.statusDialog;
    HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    const struct {
      int id;
      const char* title;
    } buttons[] = {{c.eventLog, "Event Log"}, {c.alerts, "E-Mail System Alerts"}};
    for (const auto& b : buttons) {
      HWND button = GetDlgItem(page, b.id);
      ASSERT_NE(button, nullptr) << b.title;
      EXPECT_TRUE(IsWindowEnabled(button)) << c.statusDialog << " " << b.title;
      PostMessageA(page, WM_COMMAND, MAKEWPARAM(b.id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      HWND dialog = FindTopWindow({.pid = program.pid(), .caption = b.title}, kOpenMs);
      ASSERT_NE(dialog, nullptr) << c.statusDialog << " " << b.title;
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      EXPECT_TRUE(Gone(dialog)) << b.title;
    }
    program.Kill();
  }
}
}  // namespace
