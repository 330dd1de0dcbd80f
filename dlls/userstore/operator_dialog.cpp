#include "dlls/userstore/operator_dialog.h"

#include <cstring>

#include "win/dialog_state.h"
#include "win/module_path.h"

namespace tarvex {
namespace {
// A dialog template assembled in memory, so the library needs no resources.
class Template {
 public:
  void Dialog(const char* title, short cx, short cy, int items) {
    DLGTEMPLATE t = {};
    t.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cdit = (WORD)items;
    t.cx = cx;
    t.cy = cy;
    Raw(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // standard class
    Text(title);
    Word(8);
    Text("MS Shell Dlg");
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const char* text) {
    Align();
    DLGITEMTEMPLATE it = {};
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    it.id = id;
    Raw(&it, sizeof it);
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0);  // no creation data
  }
  const DLGTEMPLATE* Get() const { return (const DLGTEMPLATE*)bytes_.data(); }

 private:
  void Raw(const void* p, size_t n) { bytes_.append((const char*)p, n); }
  void Word(WORD w) { Raw(&w, sizeof w); }
  void Text(const char* s) {
    for (; *s; ++s) Word((WORD)(unsigned char)*s);
    Word(0);
  }
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back('\0');
  }
  std::string bytes_;
};

struct ChooserState {
  const std::vector<std::string>* names;
  int chosen = -1;
};

INT_PTR CALLBACK ChooserProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* st = DialogState<ChooserState>(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      st = LendDialogState(dlg, reinterpret_cast<ChooserState*>(lp));
      HWND list = GetDlgItem(dlg, kOperatorList);
      for (const std::string& n : *st->names) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)n.c_str());
      SendMessageA(list, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || (LOWORD(wp) == kOperatorList && HIWORD(wp) == LBN_DBLCLK)) {
        LRESULT sel = SendDlgItemMessageA(dlg, kOperatorList, LB_GETCURSEL, 0, 0);
        if (sel == LB_ERR) return TRUE;  // nothing chosen yet
        st->chosen = (int)sel;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
}  // namespace

int RunOperatorChooser(HWND owner, const std::vector<std::string>& names) {
  Template t;
  t.Dialog("Operator Settings", 200, 130, 3);
  // no LBS_SORT: the list keeps the file's order, which the index refers to
  t.Item(LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 7, 186, 96, kOperatorList, 0x0083, "");
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 86, 109, 50, 14, IDOK, 0x0080, "OK");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 143, 109, 50, 14, IDCANCEL, 0x0080, "Cancel");
  ChooserState st{&names};
  INT_PTR r = DialogBoxIndirectParamA(ThisModule(), t.Get(), owner, ChooserProc, (LPARAM)&st);
  return r == IDOK ? st.chosen : -1;
}
}  // namespace tarvex
