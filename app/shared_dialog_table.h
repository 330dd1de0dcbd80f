// Fills win/shared_dialogs.h's table with the dialogs of this program.
#pragma once

namespace tarvex {
void InstallSharedDialogs();
}  // namespace tarvex
