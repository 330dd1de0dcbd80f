#include "monitor/ansi_text.h"

#include <windows.h>

#include "monitor/sms_text.h"

namespace tarvex {
std::string Utf8ToAnsiText(const std::string& utf8) {
  std::u16string units = Utf8ToUnits(utf8);
  const wchar_t* w = reinterpret_cast<const wchar_t*>(units.data());
  int n = (int)units.size();
  char out[kMaxAnsiText] = {};
  int room = (int)kMaxAnsiText - 1;
  int got = n == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, w, n, out, room, nullptr, nullptr);
  while (got == 0 && n > 0) {
    // Too long: shorten to about what fits, then a unit at a time.
    int need = WideCharToMultiByte(CP_ACP, 0, w, n, nullptr, 0, nullptr, nullptr);
    int next = need > room ? (int)((int64_t)n * room / need) : n - 1;
    if (next >= n) next = n - 1;
    if (next > 0 && units[next - 1] >= 0xD800 && units[next - 1] < 0xDC00) next -= 1;  // keep pairs whole
    n = next;
    if (n > 0) got = WideCharToMultiByte(CP_ACP, 0, w, n, out, room, nullptr, nullptr);
  }
  return std::string(out, got > 0 ? (size_t)got : 0);
}
}  // namespace tarvex
