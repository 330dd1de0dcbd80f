#include "users/user_record.h"

#include <algorithm>
#include <cstring>

namespace tarvex::users {
namespace {
std::string ReadText(std::string_view bytes, Field f) {
  if (bytes.size() < f.offset) return {};
  std::string_view v = bytes.substr(f.offset, std::min(f.width - 1, bytes.size() - f.offset));
  return std::string(v.substr(0, v.find('\0')));
}

void WriteText(std::string& out, Field f, std::string_view text, size_t max) {
  text = text.substr(0, std::min({text.size(), max, f.width - 1}));
  text = text.substr(0, text.find('\0'));
  std::memcpy(out.data() + f.offset, text.data(), text.size());
}

unsigned char Byte(std::string_view bytes, size_t at) { return at < bytes.size() ? (unsigned char)bytes[at] : 0; }

uint32_t ReadU32(std::string_view bytes, size_t at) {
  return (uint32_t)Byte(bytes, at) | (uint32_t)Byte(bytes, at + 1) << 8 | (uint32_t)Byte(bytes, at + 2) << 16 |
         (uint32_t)Byte(bytes, at + 3) << 24;
}

void WriteU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + (size_t)i] = (char)(v >> (8 * i) & 0xFF);
}
}  // namespace

UserRecord DecodeUserRecord(std::string_view bytes) {
  UserRecord r;
  r.name = ReadText(bytes, kNameField);
  r.password = ReadText(bytes, kPasswordField);
  r.fullName = ReadText(bytes, kFullNameField);
  r.webLoginDisabled = Byte(bytes, kWebLoginDisabledAt) != 0;
  r.smppLogin = Byte(bytes, kSmppLoginAt) != 0;
  r.smtpLogin = Byte(bytes, kSmtpLoginAt) != 0;
  r.dailyLimit = ReadU32(bytes, kDailyLimitAt);
  r.monthlyLimit = ReadU32(bytes, kMonthlyLimitAt);
  r.ipRestriction = ReadText(bytes, kIpRestrictionField);
  r.forcedSender = ReadText(bytes, kForcedSenderField);
  r.speedLimit = ReadText(bytes, kSpeedLimitField);
  r.webMenu = Byte(bytes, kWebMenuAt);
  r.admin = Byte(bytes, kAdminAt) == kAdminByte;
  r.acceptReceived = Byte(bytes, kAcceptReceivedAt) != 0;
  return r;
}

std::string EncodeUserRecord(const UserRecord& r) {
  std::string out(kUserRecordSize, '\0');
  WriteText(out, kNameField, r.name, kNameMax);
  WriteText(out, kPasswordField, r.password, kPasswordMax);
  WriteText(out, kFullNameField, r.fullName, kFullNameMax);
  out[kWebLoginDisabledAt] = r.webLoginDisabled ? 1 : 0;
  out[kSmppLoginAt] = r.smppLogin ? 1 : 0;
  out[kSmtpLoginAt] = r.smtpLogin ? 1 : 0;
  WriteU32(out, kDailyLimitAt, r.dailyLimit);
  WriteU32(out, kMonthlyLimitAt, r.monthlyLimit);
  WriteText(out, kIpRestrictionField, r.ipRestriction, kIpRestrictionMax);
  WriteText(out, kForcedSenderField, r.forcedSender, kForcedSenderMax);
  WriteText(out, kSpeedLimitField, r.speedLimit, kSpeedLimitMax);
  out[kWebMenuAt] = (char)r.webMenu;
  out[kAdminAt] = r.admin ? (char)kAdminByte : 0;
  out[kAcceptReceivedAt] = r.acceptReceived ? 1 : 0;
  return out;
}

std::string RecordUserName(std::string_view bytes) { return ReadText(bytes, kNameField); }
}  // namespace tarvex::users
