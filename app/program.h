// The program's life from the entry point to the exit code.
#pragma once

namespace tarvex {
int ProgramMain(const char* commandLine);
}  // namespace tarvex
