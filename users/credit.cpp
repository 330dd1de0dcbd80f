#include "users/credit.h"

#include <limits>

#include "base/text.h"

namespace tarvex::users {
namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
  return r;
}
}  // namespace

int64_t CreditFromBytes(std::string_view bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  int64_t value = 0;
  if (bytes.size() == 8) {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
    value = (int64_t)u;
  } else if (bytes.size() == 4) {
    uint32_t u = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    value = (int64_t)(int32_t)u * 1000;
  }
  return value < 0 ? 0 : value;
}

std::string CreditToBytes(int64_t thousandths) {
  std::string out(8, '\0');
  uint64_t u = (uint64_t)thousandths;
  for (int i = 0; i < 8; ++i) out[(size_t)i] = (char)(u >> (8 * i) & 0xFF);
  return out;
}

bool IsLocalSystem(std::string_view userName) { return EqualsNoCase(userName, "localsystem"); }

ChargeResult Charge(int64_t balance, int64_t amount) {
  ChargeResult r;
  r.result = SaturatingSub(balance, amount);
  r.exceeded = balance < amount;
  r.newBalance = r.exceeded ? 0 : r.result;
  return r;
}

std::string CreditLimitMessage(std::string_view userName) {
  return "Account " + std::string(userName) + ":  credit limit exceeded.";
}

int64_t ParseCredits(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  size_t dot = text.find('.', i);
  std::string_view whole = text.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  whole = whole.substr(0, 250);
  // Thousandths accumulate; past the largest amount the value stays there.
  bool saturated = false;
  int64_t value = 0;
  auto step = [&](int64_t times, int64_t plus) {
    if (saturated || __builtin_mul_overflow(value, times, &value) || __builtin_add_overflow(value, plus, &value))
      saturated = true;
  };
  for (char c : whole) {
    if (c < '0' || c > '9') break;
    step(10, c - '0');
  }
  step(1000, 0);
  if (dot != std::string_view::npos) {
    int64_t scale = 100;
    for (size_t k = dot + 1; k < text.size() && k <= dot + 3; ++k) {
      char c = text[k];
      if (c < '0' || c > '9') break;
      step(1, (c - '0') * scale);
      scale /= 10;
    }
  }
  if (saturated) value = kMax;
  return negative ? -value : value;
}

std::string FormatCredits(int64_t thousandths) {
  std::string out;
  uint64_t u = (uint64_t)thousandths;
  if (thousandths < 0) {
    out = "-";
    u = 0 - u;  // also right for the smallest amount
  }
  out += std::to_string(u / 1000);
  unsigned frac = (unsigned)(u % 1000);
  if (frac != 0) {
    out += '.';
    out += char('0' + frac / 100);
    if (frac % 100 != 0) {
      out += char('0' + frac / 10 % 10);
      if (frac % 10 != 0) out += char('0' + frac % 10);
    }
  }
  return out;
}
}  // namespace tarvex::users
