// Drives modal dialogs from inside their own modal loop: each step waits for
// a visible dialog of this thread with the given caption, then runs its
// action (which should end by posting a click, so the loop goes on).
#pragma once
#include <windows.h>

#include <deque>
#include <initializer_list>
#include <functional>
#include <string>

namespace tarvex::test {
class DialogDriver {
 public:
  DialogDriver();
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  void When(const std::string& caption, std::function<void(HWND)> action);
  size_t Pending() const { return steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  struct Step {
    std::string caption;
    std::function<void(HWND)> action;
  };
  std::deque<Step> steps_;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
};

// Control helpers for tests.
void SetText(HWND dlg, int id, const std::string& text);
std::string GetText(HWND dlg, int id);
void PostClick(HWND dlg, int id);
void Click(HWND dlg, int id);  // synchronous; the one in sheet_driver.cpp
bool Checked(HWND dlg, int id);
void SetCheck(HWND dlg, int id, bool on);  // by clicking when it differs

// A modeless property sheet holding the given pages, destroyed with this.
class TestSheet {
 public:
  struct PageSpec {
    const char* templateName;
    DLGPROC proc;
  };
  explicit TestSheet(std::initializer_list<PageSpec> pages);
  ~TestSheet();
  HWND sheet() const { return sheet_; }
  HWND Page(int index) const;
  bool Apply();  // PSM_APPLY: true when every page accepted

 private:
  HWND sheet_ = nullptr;
};
}  // namespace tarvex::test
