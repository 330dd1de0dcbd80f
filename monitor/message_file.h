// The gateway's message files: one small profile-style text file per queued
// or received SMS, with a message section ("[SMS]" or "[SMS-IN]") and an
// optional "[ErrorDetail]" section. The parser fills a complete record, also
// with the keys no viewer shows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {
// A date and time as the gateway writes it (14 digits, no range check).
struct MessageTime {
  uint16_t year = 2000, month = 1, dayOfWeek = 0, day = 1;
  uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
  bool operator==(const MessageTime&) const = default;
};

// Request flag bits of the flag word.
enum : uint32_t {
  kReplyRequested = 0x01,
  kReceiptRequested = 0x02,
  kReceiptAnyKind = 0x04,
  kReceiptDelivered = 0x0C,
  kReceiptIntransit = 0x14,
  kReceiptFailed = 0x24,
  kNonDelReceiptRequested = 0x40,
};

// Each text field keeps at most its width minus one characters.
struct MessageRecord {
  std::string recipient;       // PhoneNumber, 150
  std::string sender;          // Sender, 150
  std::string data;            // Data, 8,192; "\r" and "\n" turned into CR and LF
  std::string udh;             // udh, 500
  std::string submittedBy;     // SubmittedBy, 500
  std::string submitUser;      // SubmitUser, 250
  std::string serviceType;     // ServiceType, 100
  std::string localUser;       // RouteToLocalUser, 100
  std::string smppOptions;     // SMPPOptions, 500
  std::string route;           // SMSCRoute, 100
  std::string validity;        // Validity, 50
  std::string billingInfo;     // BillingInfo, 50
  std::string lastErrorInfo;   // LastErrorInfo, 200
  std::string modemName;       // ModemName, 150
  uint8_t pid = 0;
  uint8_t dcs = 0;
  bool binary = false;
  int32_t retryCount = 0;
  uint32_t requestFlags = 0;
  MessageTime lastRetryTime;
  MessageTime firstAttemptTime;
  std::string receiptMessageId;  // ReceiptMessageId, 150
};

// Files up to this size are read into a fixed buffer, larger ones into the heap.
constexpr size_t kMessageFileFixedBuffer = 8192;

// Parses the bytes of a whole message file. A file without a message section
// gives a cleared record.
MessageRecord ParseMessageFile(std::string_view bytes);

// Helpers of the value forms, for the other readers of these files.
uint8_t ParseHexByte(std::string_view value);      // hex digits up to the first other; low 8 bits
int32_t ParseLeadingDecimal(std::string_view value);  // leading digits; none gives 0
MessageTime ParseMessageTime(std::string_view value);  // 14 digits, else 2000-01-01 00:00:00
}  // namespace tarvex
