// Finds the top-level windows of other processes and reads them from
// outside, as a person's tools would: one query by process, caption and
// class, with a bounded wait.
//
//   HWND sheet = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption}, 30000);
//   HWND box = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption, .className = "#32770"});
//   EXPECT_EQ(MessageBoxText(box), "Save connection?");
//   PressButton(box, IDNO);
//   HWND second = FindTopWindow({.notPid = program.pid(), .caption = tarvex::kAppCaption}, 30000);
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tarvex::test {
struct WindowQuery {
  DWORD pid = 0;          // owned by this process; 0: any
  DWORD notPid = 0;       // not owned by this process; 0: any
  std::string caption;    // the exact caption
  std::string className;  // empty: any class
};
// A visible top-level window that answers the query, looked for until one
// turns up or `waitMs` (real time) has passed; nullptr when none.
HWND FindTopWindow(const WindowQuery& query, DWORD waitMs = 0);
DWORD ProcessOf(HWND w);
// The message text of a message box: its static control that is not an icon.
std::string MessageBoxText(HWND box);
// Presses the button with this id (IDOK, IDYES ...); false when the box has none.
bool PressButton(HWND dialog, int id);
// Tab titles of a property sheet in another process.
std::vector<std::string> RemoteTabTitles(HWND sheet);
}  // namespace tarvex::test
