// The dialogs that pages open across features, one field each (see
// win/shared_dialogs.h); a field left out stays null and its buttons disabled.
#include "app/shared_dialog_table.h"

#include "win/shared_dialogs.h"

namespace tarvex {
namespace {
const SharedDialogs kProgramDialogs = {};
}  // namespace

void InstallSharedDialogs() { SetSharedDialogs(kProgramDialogs); }
}  // namespace tarvex
