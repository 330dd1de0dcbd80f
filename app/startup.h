// Start-up steps shared by both lives of the process: sockets, configuration
// file paths, help document and the sibling libraries.
#pragma once

namespace tarvex {
// Starts Windows Sockets, fixes the paths of PELDOR.INI and MMSC.INI (creating
// them empty when missing) and the help document, and binds the sibling
// libraries. False when Windows Sockets cannot be initialised (the message has
// been shown; the caller ends with exit code -1).
bool PrepareProcess();
// Releases what PrepareProcess took: sockets, MMSCCORE.DLL and SMPPLINK.DLL.
void ReleaseProcess();
}  // namespace tarvex
