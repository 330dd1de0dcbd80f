#include "monitor/alert_message.h"

#include <cstdlib>

#include "base/caption.h"
#include "base/text.h"

namespace tarvex {
namespace {
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kSubject = "Subject:  TarvexSMS Alert - Information\r\n";
constexpr const char* kBody = "This is a test alert message\r\n";

const char* Pick(const char* const* names, int count, int index) {
  return index >= 0 && index < count ? names[index] : "???";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> SplitRecipients(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!item.empty() && IsBlank(item.front())) item.remove_prefix(1);
    while (!item.empty() && IsBlank(item.back())) item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string JoinRecipients(const std::vector<std::string>& recipients) {
  std::string out;
  for (const std::string& r : recipients) {
    if (!out.empty()) out += ", ";
    out += r;
  }
  return out;
}

long EffectiveBias(long bias, long standardBias, long daylightBias, ZoneState state) {
  switch (state) {
    case ZoneState::Standard:
      return bias + standardBias;
    case ZoneState::Daylight:
      return bias + daylightBias;
    case ZoneState::Unknown:
      break;
  }
  return bias;
}

std::string ZoneText(long biasMinutes) {
  // the magnitude first, so minutes of a negative bias never turn negative
  unsigned long magnitude = biasMinutes < 0 ? 0UL - (unsigned long)biasMinutes : (unsigned long)biasMinutes;
  unsigned long hhmm = magnitude / 60 * 100 + magnitude % 60;
  return StrFormat("%s%04lu", biasMinutes > 0 ? "-" : "+", hhmm);
}

std::string DateHeaderValue(const CivilTime& t, long biasMinutes) {
  return StrFormat("%s, %d %s %02d %02d:%02d:%02d %s", Pick(kDays, 7, t.dayOfWeek), t.day,
                   Pick(kMonths, 12, t.month - 1), t.year, t.hour, t.minute, t.second, ZoneText(biasMinutes).c_str());
}

std::string FallbackLongDate(const CivilTime& t) {
  return StrFormat("%s %d, %d", Pick(kMonthNames, 12, t.month - 1), t.day, t.year);
}

std::string FallbackShortTime(const CivilTime& t) { return StrFormat("%02d:%02d", t.hour, t.minute); }

std::string StampLine(std::string_view date, std::string_view time) {
  return std::string(date) + " @ " + std::string(time);
}

std::string SmtpTestMessage(const AlertTestParts& p) {
  std::string m;
  m += "From: " + FirstLine(p.sender) + "\r\n";
  m += "To: " + FirstLine(JoinRecipients(p.recipients)) + "\r\n";
  m += "Date: " + FirstLine(p.dateHeader) + "\r\n";
  m += StrFormat("X-Mailer: %s\r\n", kAppCaption);
  m += kSubject;
  m += "\r\n";
  m += kBody;
  m += FirstLine(p.stamp) + "\r\n";
  return m;
}

std::string MmscTestFile(const AlertTestParts& p, const std::string& recipient) {
  std::string to = FirstLine(recipient);
  std::string f;
  f += "To: " + to + "\r\n";
  f += "X-MMSC-RCPT-TO: " + to + "\r\n";
  f += "Date: " + FirstLine(p.dateHeader) + "\r\n";
  f += "From: " + FirstLine(p.sender) + "\r\n";
  f += StrFormat("X-Mailer: %s\r\n", kAppCaption);
  f += kSubject;
  f += "\r\n";
  f += kBody;
  f += FirstLine(p.stamp) + "\r\n";
  f += "\r\n";
  return f;
}

std::string FirstLine(std::string_view text) {
  size_t end = text.find_first_of("\r\n");
  return std::string(text.substr(0, end));
}

std::string DataTransmission(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 16);
  bool lineStart = true;
  for (char c : message) {
    if (lineStart && c == '.') out += '.';
    out += c;
    lineStart = c == '\n';
  }
  out += "\r\n";
  out += "\r\n.\r\n";
  return out;
}
}  // namespace tarvex
