#include "win/shared_dialogs.h"

namespace tarvex {
SharedDialogs& GetSharedDialogs() {
  static SharedDialogs dialogs;
  return dialogs;
}

void SetSharedDialogs(const SharedDialogs& dialogs) { GetSharedDialogs() = dialogs; }
}  // namespace tarvex
