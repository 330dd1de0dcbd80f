// The MMS message details dialog (DIALOG_MMSVIEW): one received message's
// header text and its content objects, each opened in a suitable viewer.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
// Opens the dialog modally for the header file `headerPath` (a file in the
// MMS-IN directory `mmsInDir` or one of its subdirectories): 1 for OK, 0 for
// Cancel.
INT_PTR OpenMmsDetails(HWND owner, const std::string& mmsInDir, const std::string& headerPath);
INT_PTR CALLBACK MmsDetailsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace tarvex
