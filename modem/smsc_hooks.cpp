// The SMSC page lives below the modem subsystem and cannot include it; the
// modem subsystem hands it the dialogs and the test instead.
#include "modem/modem_dialogs.h"
#include "modem/modem_test.h"
#include "smsc/type_dialogs.h"

namespace tarvex::modem {
void ConnectToSmscPage() {
  smsc::SetModemTest(TestModem);
  smsc::SetModemDialogs(AddModemDialogProc, RoutingDialogProc);
}
}  // namespace tarvex::modem
