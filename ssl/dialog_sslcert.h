// The certificate dialog: the subject of a new server certificate and the
// challenge password of its sign request, kept in SSL.INI. Ends with 1 after
// generating, 0 on Cancel.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
INT_PTR CALLBACK SslCertDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
std::string SslIniPath();  // SSL.INI in the program-data directory
}  // namespace tarvex
