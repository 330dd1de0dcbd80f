// Start-up steps shared by both lives of the process: sockets, configuration
// file paths, help document and the sibling libraries.
#pragma once

namespace tarvex {
// Steps 1 to 5. False when Windows Sockets cannot be initialised (the message
// has been shown; the caller ends with exit code -1).
bool PrepareProcess();
// Releases what PrepareProcess took: sockets, MMSCCORE.DLL and SMPPLINK.DLL.
void ReleaseProcess();
}  // namespace tarvex
