// The dialogs that pages open across features, one field each (see
// win/shared_dialogs.h); a field left out stays null and its buttons disabled.
#include "app/shared_dialog_table.h"

#include "monitor/message_viewers.h"
#include "win/shared_dialogs.h"

namespace tarvex {
namespace {
SharedDialogs ProgramDialogs() {
  SharedDialogs d;
  d.outboundQueueViewer = OpenOutboundQueueViewer;
  return d;
}
}  // namespace

void InstallSharedDialogs() { SetSharedDialogs(ProgramDialogs()); }
}  // namespace tarvex
