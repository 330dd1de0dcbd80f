#include "users/credit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {
using namespace tarvex::users;

std::string Le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[(size_t)i] = (char)((uint32_t)v >> (8 * i) & 0xFF);
  return s;
}

TEST(CreditFile, BytesReadByLength) {
  struct Case {
    std::string bytes;
    int64_t balance;
  } cases[] = {
      {"", 0},
      {std::string(3, '\x7f'), 0},
      {Le32(25), 25000},
      {Le32(-5), 0},  // a negative balance reads 0
      {std::string(5, '\x01'), 0},
      {std::string(7, '\x01'), 0},
      {CreditToBytes(26000), 26000},
      {CreditToBytes(-1), 0},
      {CreditToBytes(std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max()},
      {std::string(9, '\0'), 0},
      {Le32(std::numeric_limits<int32_t>::max()), int64_t{std::numeric_limits<int32_t>::max()} * 1000},
  };
  for (const Case& c : cases) EXPECT_EQ(CreditFromBytes(c.bytes), c.balance) << c.bytes.size() << " bytes";
  EXPECT_EQ(CreditToBytes(26000), std::string("\x90\x65\0\0\0\0\0\0", 8));
}

TEST(CreditFile, OldFourByteFileCreditedBecomesEightBytes) {
  int64_t balance = CreditFromBytes(Le32(25));
  EXPECT_EQ(FormatCredits(balance), "25");
  ChargeResult r = Charge(balance, -ParseCredits("1"));  // adding is a negative charge
  EXPECT_EQ(r.result, 26000);
  EXPECT_FALSE(r.exceeded);
  std::string stored = CreditToBytes(r.newBalance);
  EXPECT_EQ(stored.size(), 8u);
  EXPECT_EQ(CreditFromBytes(stored), 26000);
}

TEST(CreditCharge, Arithmetic) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    int64_t balance, amount, result, stored;
    bool exceeded;
  } cases[] = {
      {3000, 5000, -2000, 0, true},
      {5000, 5000, 0, 0, false},
      {5000, 1000, 4000, 4000, false},
      {0, -2500, 2500, 2500, false},  // adding credits
      {1000, 0, 1000, 1000, false},   // reading
      {kMax, -1, kMax, kMax, false},  // never wraps
      {0, kMin, kMax, kMax, false},
      {0, kMax, -kMax, 0, true},
  };
  for (const Case& c : cases) {
    ChargeResult r = Charge(c.balance, c.amount);
    EXPECT_EQ(r.result, c.result) << c.balance << " - " << c.amount;
    EXPECT_EQ(r.newBalance, c.stored) << c.balance << " - " << c.amount;
    EXPECT_EQ(r.exceeded, c.exceeded) << c.balance << " - " << c.amount;
  }
  EXPECT_EQ(CreditLimitMessage("bob"), "Account bob:  credit limit exceeded.");
}

TEST(CreditCharge, LocalSystemInAnyCase) {
  EXPECT_TRUE(IsLocalSystem("localsystem"));
  EXPECT_TRUE(IsLocalSystem("LocalSystem"));
  EXPECT_FALSE(IsLocalSystem("localsystem2"));
  EXPECT_FALSE(IsLocalSystem(""));
}

TEST(CreditNotation, Parse) {
  struct Case {
    const char* text;
    int64_t thousandths;
  } cases[] = {
      {"2.5", 2500},    {"1.005", 1005},  {"-3", -3000},  {"-1", -1000},  {"7", 7000},
      {"  12.34", 12340}, {"0.1239", 123},  {"1.2x5", 1200}, {"", 0},        {"abc", 0},
      {"-.5", -500},    {".75", 750},     {"5.", 5000},   {"3 .5", 3500}, {" -0.001", -1},
      {"1.0a", 1000},   {"12abc.5", 12500},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCredits(c.text), c.thousandths) << '"' << c.text << '"';
}

TEST(CreditNotation, HugeInputStopsAtTheLargestAmount) {
  std::string many(250, '9');
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(ParseCredits(many + ".999"), kMax);
  EXPECT_EQ(ParseCredits("-" + many), -kMax);
  EXPECT_EQ(ParseCredits("9223372036854775.807"), kMax);
  EXPECT_EQ(ParseCredits("9223372036854775.808"), kMax);
  // only 250 characters of the whole part count
  EXPECT_EQ(ParseCredits(std::string(250, '0') + "7"), 0);
}

TEST(CreditNotation, Format) {
  struct Case {
    int64_t thousandths;
    const char* text;
  } cases[] = {
      {2500, "2.5"}, {1250, "1.25"}, {1005, "1.005"}, {7000, "7"},   {0, "0"},
      {1, "0.001"},  {10, "0.01"},   {999, "0.999"},  {-2000, "-2"}, {-1500, "-1.5"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775.808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCredits(c.thousandths), c.text) << c.thousandths;
}

TEST(CreditNotation, FormatThenParseGivesTheAmountBack) {
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{20}, int64_t{305}, int64_t{-7}, int64_t{123456789},
                    int64_t{-999999}, std::numeric_limits<int64_t>::max() / 2, std::numeric_limits<int64_t>::max(),
                    -std::numeric_limits<int64_t>::max()})
    EXPECT_EQ(ParseCredits(FormatCredits(v)), v) << v;
}
}  // namespace
