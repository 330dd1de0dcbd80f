#include "base/text.h"

#include <algorithm>
#include <cstring>

namespace tarvex {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = (unsigned char)AsciiLower(a[i]), y = (unsigned char)AsciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

size_t FindNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (EqualsNoCase(hay.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

std::string ToUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string WithBackslash(std::string_view dir) {
  std::string r(dir);
  if (r.empty() || r.back() != '\\') r += '\\';
  return r;
}

std::string WithSeparator(std::string_view dir) {
  std::string r(dir);
  if (r.empty() || (r.back() != '\\' && r.back() != '/')) r += '\\';
  return r;
}

std::string Truncate(std::string_view s, size_t max) {
  return std::string(s.substr(0, std::min(s.size(), max)));
}

void CopyToBuffer(char* dst, size_t n, std::string_view src) {
  if (!dst || n == 0) return;
  size_t k = std::min(n - 1, src.size());
  if (k) std::memcpy(dst, src.data(), k);
  dst[k] = 0;
}
}  // namespace tarvex

#include <cstdarg>
#include <cstdio>

namespace tarvex {
std::string StrFormat(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    out.resize((size_t)n + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize((size_t)n);
  }
  va_end(ap2);
  return out;
}
}  // namespace tarvex
