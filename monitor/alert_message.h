// The test alert: recipients, the Date header with its zone, the message
// sent over SMTP and the file handed to the MMSC service.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
// A local date and time as the system reports it.
struct CivilTime {
  int year = 1970;
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int dayOfWeek = 4;  // 0 = Sunday .. 6 = Saturday
  int hour = 0, minute = 0, second = 0;
};

// The recipients of a comma-separated list: blanks around each address are
// dropped, and so are empty entries (a trailing comma names nobody).
std::vector<std::string> SplitRecipients(std::string_view text);
// The recipients as the To: header shows them: joined with ", ".
std::string JoinRecipients(const std::vector<std::string>& recipients);

// Which bias of the time zone is in effect.
enum class ZoneState { Unknown, Standard, Daylight };
// The offset from UTC in minutes, west positive, as the system reports it.
long EffectiveBias(long bias, long standardBias, long daylightBias, ZoneState state);
// "+hhmm" or "-hhmm": "-" west of UTC (positive bias), "+" otherwise.
std::string ZoneText(long biasMinutes);
// "Sun, 5 Jan 2025 09:03:07 +0100"; out-of-range fields give "???".
std::string DateHeaderValue(const CivilTime& t, long biasMinutes);

// The date and time of the body line when the system cannot format them:
// "January 5, 2025" and "09:03".
std::string FallbackLongDate(const CivilTime& t);
std::string FallbackShortTime(const CivilTime& t);
// "<date> @ <time>"
std::string StampLine(std::string_view date, std::string_view time);

// What a test alert is made of.
struct AlertTestParts {
  std::string sender;
  std::vector<std::string> recipients;
  std::string dateHeader;  // DateHeaderValue
  std::string stamp;       // StampLine
};
// The message sent with DATA: header lines, an empty line and the body, each
// line ending in CR LF.
std::string SmtpTestMessage(const AlertTestParts& parts);
// The file for the MMSC service addressed to one recipient.
std::string MmscTestFile(const AlertTestParts& parts, const std::string& recipient);

// Text up to its first CR or LF: values that go into one command or one
// header line never carry a line break of their own.
std::string FirstLine(std::string_view text);
// The bytes after DATA: the message with every line that starts with "."
// given a second one (RFC 5321 4.5.2), CR LF, then CR LF "." CR LF.
std::string DataTransmission(std::string_view message);
}  // namespace tarvex
