// The dialogs that pages open across features, one field each (see
// win/shared_dialogs.h); a field left out stays null and its buttons disabled.
#include "app/shared_dialog_table.h"

#include "monitor/dialog_alert.h"
#include "monitor/dialog_event.h"
#include "monitor/message_viewers.h"
#include "users/dialog_smppclients.h"
#include "users/dialog_userstats.h"
#include "win/shared_dialogs.h"

namespace tarvex {
namespace {
SharedDialogs ProgramDialogs() {
  SharedDialogs d;
  d.outboundQueueViewer = OpenOutboundQueueViewer;
  d.receivedSmsViewer = OpenReceivedSmsViewer;
  d.receivedMmsViewer = OpenReceivedMmsViewer;
  d.eventLog = OpenEventLogDialog;
  d.alerts = OpenAlertDialog;
  d.smppClients = OpenSmppClientsDialog;
  d.connectionStatistics = users::OpenConnectionStats;
  d.userStatistics = users::OpenUserStats;
  return d;
}
}  // namespace

void InstallSharedDialogs() { SetSharedDialogs(ProgramDialogs()); }
}  // namespace tarvex
