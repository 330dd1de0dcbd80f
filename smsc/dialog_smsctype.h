// The connection type chooser (DIALOG_SMSCTYPE) the SMSC page's Add opens.
#pragma once
#include <windows.h>

#include "smsc/type_dialogs.h"

namespace tarvex::smsc {
// Without SMPPLINK.DLL the chooser is skipped (modem).
NewConnection ChooseConnectionType(HWND page);
}  // namespace tarvex::smsc
