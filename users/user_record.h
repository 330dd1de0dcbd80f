// The 522-byte user record of the account store, field by field. Text
// fields are zero-terminated single-byte strings; every byte that is not a
// field is zero in a record built here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex::users {
inline constexpr size_t kUserRecordSize = 522;

// Byte offsets and widths of the fields.
struct Field {
  size_t offset;
  size_t width;
};
inline constexpr Field kNameField{0, 51};
inline constexpr Field kPasswordField{51, 51};
inline constexpr Field kFullNameField{102, 101};
inline constexpr size_t kWebLoginDisabledAt = 203;
inline constexpr size_t kSmppLoginAt = 204;
inline constexpr size_t kSmtpLoginAt = 205;
inline constexpr size_t kDailyLimitAt = 206;
inline constexpr size_t kMonthlyLimitAt = 210;
inline constexpr Field kIpRestrictionField{225, 51};
inline constexpr Field kForcedSenderField{276, 51};
inline constexpr Field kSpeedLimitField{409, 10};
inline constexpr size_t kWebMenuAt = 419;
inline constexpr size_t kAdminAt = 420;
inline constexpr size_t kAcceptReceivedAt = 421;

inline constexpr unsigned char kWebMenuAll = 0xB0;  // 0xB0..0xB4 in list order
inline constexpr unsigned char kWebMenuLast = 0xB4;
inline constexpr unsigned char kAdminByte = 'j';

// Visible limits of the text fields.
inline constexpr size_t kNameMax = 50;
inline constexpr size_t kPasswordMax = 50;
inline constexpr size_t kFullNameMax = 100;
inline constexpr size_t kIpRestrictionMax = 49;
inline constexpr size_t kForcedSenderMax = 50;
inline constexpr size_t kSpeedLimitMax = 9;

struct UserRecord {
  std::string name;
  std::string password;
  std::string fullName;
  bool webLoginDisabled = false;
  bool smppLogin = false;
  bool smtpLogin = false;
  uint32_t dailyLimit = 0;    // 0: the account-wide default
  uint32_t monthlyLimit = 0;
  std::string ipRestriction;
  std::string forcedSender;
  std::string speedLimit;     // "messages/seconds"
  unsigned char webMenu = 0;  // as stored; see kWebMenuAll
  bool admin = false;         // the byte 'j'
  bool acceptReceived = false;

  bool operator==(const UserRecord&) const = default;
};

// Reads a record of kUserRecordSize bytes; a text field without a zero ends
// at its last byte.
UserRecord DecodeUserRecord(std::string_view bytes);
// The kUserRecordSize bytes of a record, texts cut to their limits.
std::string EncodeUserRecord(const UserRecord& record);
// The user name of a raw record.
std::string RecordUserName(std::string_view bytes);
}  // namespace tarvex::users
