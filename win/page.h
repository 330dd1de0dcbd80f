// Conventions shared by every page of the property sheet: the unsaved-changes
// flag, the sibling query, cancel, help, apply and the question before a
// service operation.
#pragma once
#include <windows.h>

namespace tarvex {
// Private query code sent to all pages with PSM_QUERYSIBLINGS.
inline constexpr WPARAM kQueryUnsavedChanges = 2038;

// The one unsaved-changes flag of the process.
bool UnsavedChanges();
void SetUnsavedChanges(bool on);

// Records an edit: sets the flag and, for the pages that do so, sends the
// sheet's changed notification (enables Apply).
void PageChanged(HWND page, bool notifySheet);

// Handles what every page does the same way: query cancel, help, kill active,
// the unsaved-changes query, and (when the page has no settings) apply. A page
// with settings handles PSN_APPLY itself before calling this. Returns true when
// the message was handled; DWLP_MSGRESULT is then set and *result is what the
// dialog procedure returns.
bool HandleCommonPageMessage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result);

// Opens the help document with the shell's "open" verb, its own directory as
// the working directory.
void OpenHelpDocument(HWND owner);

// Completes an apply notification: clears the flag on success and tells the
// sheet whether the page accepted (PSNRET_NOERROR or PSNRET_INVALID).
INT_PTR FinishApply(HWND page, bool ok);

// Before a page starts or installs a service: when there are unsaved changes
// ask "Save configuration changes?"; on Yes apply the whole sheet. False when
// the caller must not go on (Yes and the apply failed).
bool SaveBeforeServiceOperation(HWND page);
}  // namespace tarvex
