// The received SMS text in the ANSI code page: default characters for what
// the code page lacks, and the 7,168-byte limit.
#include "monitor/ansi_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Ansi(const std::wstring& text) {
  std::string out(text.size() * 4 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), (int)text.size(), out.data(), (int)out.size(), nullptr, nullptr);
  out.resize((size_t)n);
  return out;
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(AnsiText, ConversionAndLimit) {
  struct Case {
    std::string utf8, ansi;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\x80", Ansi(L"caf\u00e9 \u20ac \u4e00")},
      {"a\xE2\x82", "a-"},
      {std::string(8191, 'w'), std::string(7167, 'w')},
      {std::string(7167, 'w'), std::string(7167, 'w')},
      {Repeat("\xC3\xA9", 4000), Ansi(std::wstring(4000, L'\u00e9'))},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::Utf8ToAnsiText(c.utf8), c.ansi) << c.utf8.substr(0, 20);
  // a code page of one byte a character holds 7,167 of them
  std::string many = tarvex::Utf8ToAnsiText(Repeat("\xC3\xA9", 4095) + std::string(4000, 'x'));
  EXPECT_LE(many.size(), 7167u);
  EXPECT_GE(many.size(), 7160u);
}
}  // namespace
