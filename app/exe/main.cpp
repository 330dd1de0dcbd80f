// Entry point of TARVEXCFG.EXE, the gateway's configuration program.
#include <windows.h>

#include "app/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return tarvex::ProgramMain(GetCommandLineA()); }
