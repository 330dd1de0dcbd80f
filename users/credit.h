// Credit balances: the bytes of a user's SMS.CTR, the charge arithmetic and
// the decimal notation the operator types and sees. Amounts are thousandths
// of a credit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex::users {
// What an unlimited user (no credit file, "localsystem", a file that cannot
// be opened) reads as: one thousand credits.
inline constexpr int64_t kUnlimitedCredit = 1000000;
inline constexpr size_t kCreditFileSize = 8;

// The balance held by a credit file's bytes: 8 bytes are a signed 64-bit
// little-endian amount, 4 bytes the older whole credits (times 1000); any
// other length, and any negative balance, read as 0.
int64_t CreditFromBytes(std::string_view bytes);
// The 8 bytes a balance is stored as.
std::string CreditToBytes(int64_t thousandths);

// True for the gateway's own account, which is never charged.
bool IsLocalSystem(std::string_view userName);

struct ChargeResult {
  int64_t result = 0;      // balance before the charge minus the amount (may be negative)
  int64_t newBalance = 0;  // what is stored: the result, or 0 when the balance did not cover it
  bool exceeded = false;   // the balance was lower than the amount
};
// Charges (or, with a negative amount, credits) a balance. Sums that would
// overflow stop at the largest or smallest amount.
ChargeResult Charge(int64_t balance, int64_t amount);
// "Account %s:  credit limit exceeded." for the user.
std::string CreditLimitMessage(std::string_view userName);

// "2.5" -> 2500, "1.005" -> 1005, "-3" -> -3000: leading spaces, an optional
// "-", whole credits (up to 250 characters, stopping at the first non-digit)
// and up to three decimals. Beyond the largest amount the value stops there.
int64_t ParseCredits(std::string_view text);
// 2500 -> "2.5", 1250 -> "1.25", 1005 -> "1.005", 7000 -> "7".
std::string FormatCredits(int64_t thousandths);
}  // namespace tarvex::users
