#include "tests/support/process_setup.h"

#include "app/startup.h"

namespace tarvex::test {
void PrepareOnce() {
  static bool done = false;
  if (done) return;
  done = PrepareProcess();
}
}  // namespace tarvex::test
