// The part every connection type dialog shares: the buffer it is opened
// with, initial values, the common controls, the routing list, the checks
// of host and port, the unique name and the result text.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "smsc/type_dialog_rules.h"

namespace tarvex::smsc {
// Ids of the common controls in one type dialog's template.
struct CommonIds {
  int routeName, host, port, user, password;
  int receive, localUserLabel, localUser, mms, mmsSettings;
  int sender, senderOverride;
  int routing, anyTraffic, recipient, routeRemove, routes, routeAdd;
  // Controls enabled only while receiving beside the common ones (0: none).
  int receiveOnlyLabel = 0, receiveOnly = 0;
};

// The SMSC page the dialogs read the connection list from (one page per process).
void SetSmscPageWindow(HWND page);
// Field 2 of every entry of the page's list.
std::vector<std::string> ListedConnectionNames();

class TypeDialog {
 public:
  TypeDialog(std::string* buffer, std::string_view prefix, const CommonIds& ids);

  // Fills and presets the common controls from the pending settings or the
  // section of the name the dialog was opened with. The caller puts the
  // focus on the route name and runs OK when test() is set.
  void Init(HWND dlg);
  // Routing list, receive/MMS switches, sender address. True when handled.
  bool OnCommand(HWND dlg, WORD id, WORD code);

  // Host, port and the unique connection name; shows the message and puts the
  // focus on the field when they are not valid.
  bool CheckName(HWND dlg);
  // The unique connection name for a host and port the dialog found itself
  // (the HTTP dialog takes them from its URL).
  void NameFrom(const std::string& host, unsigned port);
  // For a connection opened from the list while the gateway service runs:
  // "Gateway service is active.  Do you wish to test the SMSC connection?";
  // false when the user declines. The service is never stopped.
  bool AskToTest(HWND dlg) const;
  CommonFields ReadCommon(HWND dlg) const;

  // The result builder against the section of the new name, started with it.
  ResultBuilder StartResult() const;
  // Appends the entry's SaveRoute item, stores the text in the page's buffer
  // and ends the dialog with 1.
  void Finish(HWND dlg, ResultBuilder& result);

  bool test() const { return input_.test; }
  const CommonIds& ids() const { return ids_; }
  const std::string& openedName() const { return input_.name; }
  const std::string& pending() const { return input_.pending; }
  const InitialValues& values() const { return values_; }
  const std::string& newName() const { return newName_; }
  const std::string& host() const { return host_; }
  unsigned port() const { return port_; }
  const std::vector<std::string>& routes() const { return routes_; }

 private:
  void UpdateReceiveControls(HWND dlg) const;
  void AddRecipient(HWND dlg);
  void RemoveRecipient(HWND dlg);

  std::string* buffer_;
  std::string prefix_;
  CommonIds ids_;
  DialogInput input_;
  InitialValues values_{"", SectionValues()};
  std::vector<std::string> routes_;
  std::string newName_;
  std::string host_;
  unsigned port_ = 0;
};

// Helpers for dialog procedures.
std::string ControlText(HWND dlg, int id, size_t max = kDialogBufferSize);
void SetControlText(HWND dlg, int id, const std::string& text);
bool IsChecked(HWND dlg, int id);
void SetChecked(HWND dlg, int id, bool on);
void EnableControl(HWND dlg, int id, bool on);
void FocusControl(HWND dlg, int id);
// The section of a connection name, read whole.
SectionValues ReadConnectionSection(std::string_view connectionName);
}  // namespace tarvex::smsc
