// The test process prepared once as the program prepares itself at start-up:
// sockets, the PELDOR.INI path, the libraries.
//
//   void SetUp() override { PrepareOnce(); }
#pragma once

namespace tarvex::test {
void PrepareOnce();
}  // namespace tarvex::test
