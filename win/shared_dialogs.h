// Dialogs that one feature opens from another feature's page. Feature
// folders may not include each other, so the pages reach these dialogs
// through this table: app/ fills it at start-up with the dialogs the program
// has, and a page enables the button for an entry only when it is set.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
struct SharedDialogs {
  void (*outboundQueueViewer)(HWND owner) = nullptr;
  void (*receivedSmsViewer)(HWND owner) = nullptr;
  void (*receivedMmsViewer)(HWND owner) = nullptr;
  void (*smppClients)(HWND owner) = nullptr;
  void (*eventLog)(HWND owner) = nullptr;
  void (*alerts)(HWND owner) = nullptr;
  void (*connectionStatistics)(HWND owner, const std::string& connectionName) = nullptr;
  void (*userStatistics)(HWND owner, const std::string& userName) = nullptr;
  // The account editor for one existing user; the name cannot be changed there.
  void (*editUser)(HWND owner, const std::string& userName) = nullptr;
};

// The table of the process. Written at start-up (and by tests), read by pages.
SharedDialogs& GetSharedDialogs();
void SetSharedDialogs(const SharedDialogs& dialogs);

// Enables the control exactly when the dialog it opens exists.
template <class Fn>
void EnableWhenSet(HWND dialog, int id, Fn* entry) {
  EnableWindow(GetDlgItem(dialog, id), entry ? TRUE : FALSE);
}
}  // namespace tarvex
