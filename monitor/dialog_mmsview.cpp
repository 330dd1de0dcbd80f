// DIALOG_MMSVIEW: "MMS Message Details".
#include "monitor/dialog_mmsview.h"

#include <vector>

#include "dialogs/DIALOG_MMSVIEW.h"
#include "monitor/file_launch.h"
#include "monitor/message_walk.h"
#include "monitor/mms_header.h"

namespace tarvex {
namespace {
struct Details {
  std::string mmsInDir;
  std::string headerPath;
  std::vector<MmsContentObject> objects;  // in list box order
};

Details* Get(HWND dialog) { return reinterpret_cast<Details*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void Fill(HWND dialog, Details& d) {
  INT tabStop = 300;
  SendDlgItemMessageA(dialog, IDC_MMSVIEW_OBJECTS, LB_SETTABSTOPS, 1, (LPARAM)&tabStop);
  std::string bytes;
  if (!ReadMessageFileBytes(d.headerPath, kMmsHeaderReadLimit, bytes)) return;
  // The edit control shows the text up to a zero byte, as any text.
  SetDlgItemTextA(dialog, IDC_MMSVIEW_HEADER, bytes.c_str());
  SendDlgItemMessageA(dialog, IDC_MMSVIEW_HEADER, EM_SETSEL, (WPARAM)-1, 0);
  d.objects = ParseMmsContentObjects(bytes);
  for (const MmsContentObject& o : d.objects)
    SendDlgItemMessageA(dialog, IDC_MMSVIEW_OBJECTS, LB_ADDSTRING, 0, (LPARAM)o.DisplayLine().c_str());
  SendDlgItemMessageA(dialog, IDC_MMSVIEW_OBJECTS, LB_SETCURSEL, 0, 0);
}

void ViewObject(HWND dialog, const Details& d) {
  int i = (int)SendDlgItemMessageA(dialog, IDC_MMSVIEW_OBJECTS, LB_GETCURSEL, 0, 0);
  if (i < 0 || (size_t)i >= d.objects.size()) return;
  const MmsContentObject& o = d.objects[i];
  std::string path = d.mmsInDir + o.location;
  switch (ChooseMmsObjectViewer(o, PathExtVariable())) {
    case MmsObjectViewer::None:
      break;
    case MmsObjectViewer::Notepad:
      LaunchNotepad(path);
      break;
    case MmsObjectViewer::Shell:
      if (ShellWouldRun(path)) {
        LaunchNotepad(path);
      } else {
        ShellOpenFile(path);
      }
      break;
  }
}
}  // namespace

INT_PTR CALLBACK MmsDetailsDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Fill(dialog, *Get(dialog));
      // Focus on the objects: on the edit control the dialog would select
      // the whole header text again.
      SetFocus(GetDlgItem(dialog, IDC_MMSVIEW_OBJECTS));
      return FALSE;
    case WM_COMMAND: {
      Details* d = Get(dialog);
      if (!d) return FALSE;
      int id = LOWORD(wParam);
      if (id == IDC_MMSVIEW_VIEW || (id == IDC_MMSVIEW_OBJECTS && HIWORD(wParam) == LBN_DBLCLK)) {
        ViewObject(dialog, *d);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id == IDOK ? 1 : 0);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

INT_PTR OpenMmsDetails(HWND owner, const std::string& mmsInDir, const std::string& headerPath) {
  Details d{mmsInDir, headerPath, {}};
  return DialogBoxParamA(GetModuleHandleA(nullptr), "DIALOG_MMSVIEW", owner, MmsDetailsDialogProc, (LPARAM)&d);
}
}  // namespace tarvex
