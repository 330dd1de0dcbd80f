// A dialog item's text read with the most characters its field hands over:
// a text set past the field's limit comes back cut at the limit.
#include "win/window_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int kEditId = 100;

TEST(WindowText, DialogItemTextStopsAtTheLimit) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 90, 20, parent, (HMENU)(INT_PTR)kEditId,
                              nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  const std::string longText(1500, 'x');
  struct Case {
    std::string text;
    size_t max;
    std::string expected;
  } cases[] = {
      {"12345", 3, "123"},
      {"12345", 5, "12345"},
      {"12345", 1023, "12345"},
      {"abc", 0, ""},
      {"", 5, ""},
      {longText, 1023, std::string(1023, 'x')},
  };
  for (const Case& c : cases) {
    SetWindowTextA(edit, c.text.c_str());
    EXPECT_EQ(tarvex::DialogItemText(parent, kEditId, c.max), c.expected) << c.text.size() << " chars, limit " << c.max;
    EXPECT_EQ(tarvex::DialogItemText(parent, kEditId), c.text) << "unlimited, " << c.text.size() << " chars";
  }
  DestroyWindow(parent);
}
}  // namespace
