// What a user does to the controls of a dialog of this thread, for tests.
//
//   SetText(d, IDC_ROUTING_PHONE, "+4930");
//   SetCheck(d, IDC_RECEIVE_SMS, true);          // clicks when it differs
//   EXPECT_EQ(ListItems(page, IDC_MODEMS_LIST).size(), 1u);
//   PostClick(d, IDOK);                          // ends a modal loop
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tarvex::test {
void SetText(HWND dlg, int id, const std::string& text);
std::string GetText(HWND dlg, int id);
// BM_CLICK once the control is shown, sent: returns after the click's work.
void Click(HWND dialog, int id);
// BM_CLICK posted: for the click that ends the modal loop it runs in.
void PostClick(HWND dlg, int id);
bool Checked(HWND dlg, int id);
void SetCheck(HWND dlg, int id, bool on);  // by clicking when it differs
// List box items of a dialog.
std::vector<std::string> ListItems(HWND dlg, int id);
}  // namespace tarvex::test
