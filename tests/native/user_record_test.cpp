#include "users/user_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using namespace tarvex::users;

UserRecord Full() {
  UserRecord r;
  r.name = "alice";
  r.password = "pw";
  r.fullName = "Alice Liddell";
  r.webLoginDisabled = true;
  r.smppLogin = true;
  r.smtpLogin = true;
  r.dailyLimit = 100;
  r.monthlyLimit = 0x01020304;
  r.ipRestriction = "10.0.0.1";
  r.forcedSender = "ACME";
  r.speedLimit = "10/60";
  r.webMenu = 0xB3;
  r.admin = true;
  r.acceptReceived = true;
  return r;
}

TEST(UserRecord, FieldsAtTheirOffsetsAndNothingElse) {
  std::string b = EncodeUserRecord(Full());
  ASSERT_EQ(b.size(), 522u);
  std::string expected(522, '\0');
  auto put = [&](size_t at, const std::string& s) { memcpy(expected.data() + at, s.data(), s.size()); };
  put(0, "alice");
  put(51, "pw");
  put(102, "Alice Liddell");
  put(203, std::string("\x01\x01\x01", 3));
  put(206, std::string("\x64\0\0\0\x04\x03\x02\x01", 8));
  put(225, "10.0.0.1");
  put(276, "ACME");
  put(409, "10/60");
  put(419, std::string("\xB3j\x01", 3));
  EXPECT_EQ(b, expected);
  EXPECT_EQ(DecodeUserRecord(b), Full());
  EXPECT_EQ(RecordUserName(b), "alice");
}

TEST(UserRecord, TextsAreCutToTheirLimitsAndAlwaysTerminated) {
  UserRecord r;
  r.name = std::string(60, 'n');
  r.password = std::string(60, 'p');
  r.fullName = std::string(150, 'f');
  r.ipRestriction = std::string(60, 'i');
  r.forcedSender = std::string(60, 's');
  r.speedLimit = "1234567890123";
  UserRecord back = DecodeUserRecord(EncodeUserRecord(r));
  EXPECT_EQ(back.name, std::string(50, 'n'));
  EXPECT_EQ(back.password, std::string(50, 'p'));
  EXPECT_EQ(back.fullName, std::string(100, 'f'));
  EXPECT_EQ(back.ipRestriction, std::string(49, 'i'));
  EXPECT_EQ(back.forcedSender, std::string(50, 's'));
  EXPECT_EQ(back.speedLimit, "123456789");
}

TEST(UserRecord, StoredBytesWithoutTerminatorsOrOddFlagsDecodeSafely) {
  std::string b(522, 'x');
  b[420] = 'k';  // not 'j': no admin access
  UserRecord r = DecodeUserRecord(b);
  EXPECT_EQ(r.name, std::string(50, 'x'));
  EXPECT_EQ(r.fullName, std::string(100, 'x'));
  EXPECT_EQ(r.speedLimit, std::string(9, 'x'));
  EXPECT_FALSE(r.admin);
  EXPECT_TRUE(r.webLoginDisabled);
  EXPECT_EQ(r.webMenu, 'x');
  // a short buffer reads as zero-filled
  EXPECT_EQ(DecodeUserRecord("bob"), [] { UserRecord x; x.name = "bob"; return x; }());
}
}  // namespace
