// A dialog's own state, kept in its DWLP_USER slot. Owned state is created in
// WM_INITDIALOG with AttachDialogState and deleted by DropDialogState in
// WM_NCDESTROY; state the opener keeps is lent with LendDialogState.
// DialogState is nullptr before WM_INITDIALOG (WM_SETFONT comes first) and
// after WM_NCDESTROY.
#pragma once
#include <windows.h>

#include <memory>

namespace tarvex {
template <class T>
T* DialogState(HWND dialog) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

template <class T>
T* AttachDialogState(HWND dialog, std::unique_ptr<T> state) {
  T* raw = state.release();
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(raw));
  return raw;
}

template <class T>
T* LendDialogState(HWND dialog, T* state) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  return state;
}

template <class T>
void DropDialogState(HWND dialog) {
  std::unique_ptr<T> owned(DialogState<T>(dialog));
  SetWindowLongPtrA(dialog, DWLP_USER, 0);
}
}  // namespace tarvex
