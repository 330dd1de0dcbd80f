#include "monitor/message_file.h"

#include <cstddef>

#include "base/text.h"
#include "base/yesno.h"
#include "monitor/text_lines.h"

namespace tarvex {
namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value longer than its field keeps width - 1 characters, as the gateway's
// own fixed fields do.
std::string Field(std::string_view value, size_t width) { return std::string(value.substr(0, width - 1)); }

std::string ReplaceAll(std::string text, std::string_view from, char to) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, from.size(), from) == 0) {
      out.push_back(to);
      i += from.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

void TakeMessageKey(MessageRecord& r, std::string_view line) {
  struct TextKey {
    const char* key;
    std::string MessageRecord::*field;
    size_t width;
  };
  static const TextKey kTextKeys[] = {
      {"PhoneNumber=", &MessageRecord::recipient, 150},
      {"Sender=", &MessageRecord::sender, 150},
      {"udh=", &MessageRecord::udh, 500},
      {"SubmittedBy=", &MessageRecord::submittedBy, 500},
      {"SubmitUser=", &MessageRecord::submitUser, 250},
      {"ServiceType=", &MessageRecord::serviceType, 100},
      {"RouteToLocalUser=", &MessageRecord::localUser, 100},
      {"SMPPOptions=", &MessageRecord::smppOptions, 500},
      {"SMSCRoute=", &MessageRecord::route, 100},
      {"Validity=", &MessageRecord::validity, 50},
      {"BillingInfo=", &MessageRecord::billingInfo, 50},
      {"ModemName=", &MessageRecord::modemName, 150},
      {"ReceiptMessageId=", &MessageRecord::receiptMessageId, 150},
  };
  struct FlagKey {
    const char* key;
    uint32_t bits;
  };
  static const FlagKey kFlagKeys[] = {
      {"ReplyRequested=", kReplyRequested},     {"ReceiptRequested=", kReceiptRequested},
      {"ReceiptDelivered=", kReceiptDelivered}, {"ReceiptIntransit=", kReceiptIntransit},
      {"ReceiptFailed=", kReceiptFailed},       {"NonDelReceiptRequested=", kNonDelReceiptRequested},
  };
  for (const TextKey& k : kTextKeys) {
    if (StartsWithNoCase(line, k.key)) {
      r.*k.field = Field(line.substr(std::char_traits<char>::length(k.key)), k.width);
      return;
    }
  }
  for (const FlagKey& k : kFlagKeys) {
    if (StartsWithNoCase(line, k.key)) {
      if (IsYes(line.substr(std::char_traits<char>::length(k.key)))) r.requestFlags |= k.bits;
      return;
    }
  }
  if (StartsWithNoCase(line, "Data=")) {
    // The cut comes first, so a long text loses its end, never a converted CR.
    std::string data = Field(line.substr(5), 8192);
    r.data = ReplaceAll(ReplaceAll(std::move(data), "\\r", '\r'), "\\n", '\n');
  } else if (StartsWithNoCase(line, "pid=")) {
    r.pid = ParseHexByte(line.substr(4));
  } else if (StartsWithNoCase(line, "dcs=")) {
    r.dcs = ParseHexByte(line.substr(4));
  } else if (StartsWithNoCase(line, "binary=")) {
    r.binary = IsYes(line.substr(7));
  }
}

void TakeErrorKey(MessageRecord& r, std::string_view line) {
  if (StartsWithNoCase(line, "RetryCount=")) {
    r.retryCount = ParseLeadingDecimal(line.substr(11));
  } else if (StartsWithNoCase(line, "LastRetryTime=")) {
    r.lastRetryTime = ParseMessageTime(line.substr(14));
  } else if (StartsWithNoCase(line, "FirstAttemptTime=")) {
    r.firstAttemptTime = ParseMessageTime(line.substr(17));
  } else if (StartsWithNoCase(line, "LastErrorInfo=")) {
    r.lastErrorInfo = Field(line.substr(14), 200);
  }
}

// Reads the lines after the first header line accepted by `isHeader`, up to
// the next section.
template <typename IsHeader, typename Take>
void ReadSection(std::string_view text, IsHeader isHeader, Take take) {
  TextLines lines(text);
  std::string_view line;
  bool found = false;
  while (lines.Next(line)) {
    if (isHeader(line)) {
      found = true;
      break;
    }
  }
  if (!found) return;
  while (lines.Next(line) && line.front() != '[') take(line);
}
}  // namespace

uint8_t ParseHexByte(std::string_view value) {
  unsigned v = 0;
  for (char c : value) {
    int d = HexValue(c);
    if (d < 0) break;
    v = ((v << 4) | (unsigned)d) & 0xFFFu;
  }
  return (uint8_t)(v & 0xFF);
}

int32_t ParseLeadingDecimal(std::string_view value) {
  int64_t v = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > INT32_MAX) v = INT32_MAX;  // a run of digits never wraps to a negative count
  }
  return (int32_t)v;
}

MessageTime ParseMessageTime(std::string_view value) {
  MessageTime t;
  if (value.size() < 14) return t;
  for (size_t i = 0; i < 14; ++i)
    if (value[i] < '0' || value[i] > '9') return t;
  auto num = [&](size_t at, size_t n) {
    uint16_t v = 0;
    for (size_t i = at; i < at + n; ++i) v = (uint16_t)(v * 10 + (value[i] - '0'));
    return v;
  };
  t.year = num(0, 4);
  t.month = num(4, 2);
  t.day = num(6, 2);
  t.hour = num(8, 2);
  t.minute = num(10, 2);
  t.second = num(12, 2);
  return t;
}

MessageRecord ParseMessageFile(std::string_view bytes) {
  MessageRecord r;
  ReadSection(
      bytes, [](std::string_view l) { return StartsWithNoCase(l, "[SMS]") || StartsWithNoCase(l, "[SMS-IN]"); },
      [&](std::string_view l) { TakeMessageKey(r, l); });
  ReadSection(
      bytes, [](std::string_view l) { return StartsWithNoCase(l, "[ErrorDetail]"); },
      [&](std::string_view l) { TakeErrorKey(r, l); });
  return r;
}
}  // namespace tarvex
