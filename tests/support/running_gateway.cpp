#include "tests/support/running_gateway.h"

#include <windows.h>

#include "tests/support/services.h"
#include "tests/support/test_env.h"

namespace tarvex::test {
RunningGateway::RunningGateway() {
  RemoveRegistration("TarvexSMS");
  running = Register("TarvexSMS", ProgramDirForTests() + "PELDORNT.EXE") && StartNow("TarvexSMS") &&
            WaitForState("TarvexSMS", SERVICE_RUNNING);
}
RunningGateway::~RunningGateway() { RemoveRegistration("TarvexSMS"); }
}  // namespace tarvex::test
