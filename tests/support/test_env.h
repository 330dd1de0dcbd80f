// Where a Windows test program runs.
#pragma once
#include <string>

namespace tarvex::test {
// The build's bin directory (fixtures live in its fixtures\ subdirectory).
std::string OriginBinDir();
// The private copy of bin this test program runs in; with no PELDOR.INI under
// C:\ProgramData\TarvexSMS it is also the program-data directory.
std::string ProgramDirForTests();
}  // namespace tarvex::test
