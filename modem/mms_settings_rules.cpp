#include "modem/mms_settings_rules.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"
#include "users/user_record.h"

namespace tarvex::modem {
namespace {
constexpr std::string_view kHttp = "http://";

bool IsBlankOrControl(char c) { return (unsigned char)c <= ' ' || c == 0x7f; }

std::string_view TrimTrailing(std::string_view s, bool (*drop)(char)) {
  while (!s.empty() && drop(s.back())) s.remove_suffix(1);
  return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::optional<std::string> NormalisedIPv4(std::string_view text) {
  text = TrimTrailing(text, IsBlankOrControl);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned parts[4] = {0, 0, 0, 0};
  size_t part = 0;
  bool anyDigit = false;
  while (!text.empty()) {
    if (text.front() == '.') {
      if (++part > 3) return std::nullopt;
      text.remove_prefix(1);
      continue;
    }
    DigitRun run = ReadDigits(text, 255);
    if (run.digits == 0 || run.over) return std::nullopt;
    parts[part] = (unsigned)run.value;
    anyDigit = true;
    text.remove_prefix(run.digits);
    if (!text.empty() && text.front() != '.') return std::nullopt;
  }
  if (!anyDigit) return std::nullopt;
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
         std::to_string(parts[3]);
}

std::string WapGatewayForStore(std::string_view text) {
  if (auto address = NormalisedIPv4(text)) return *address;
  return std::string(TrimTrailing(text, IsBlank));
}

TestGateway GatewayForTest(std::string_view text) {
  std::string gateway(text);
  if (StartsWithNoCase(gateway, kHttp)) gateway.erase(5, 2);
  if (auto address = NormalisedIPv4(gateway)) return {true, *address};
  if (StartsWithNoCase(gateway, "http:")) return {true, gateway};
  if (gateway.size() > 5 && NormalisedIPv4(std::string_view(gateway).substr(5))) return {true, gateway};
  return {false, gateway};
}

std::string MmsUrlForStore(std::string_view text) {
  if (StartsWithNoCase(text, kHttp)) text.remove_prefix(kHttp.size());
  return std::string(text);
}

MmsRouting ReadMmsRouting(std::string_view value) {
  constexpr std::string_view kLocalUser = "localuser:";
  if (value.empty()) return {};
  if (StartsWithNoCase(value, kLocalUser)) return {MmsRoute::LocalUser, std::string(value.substr(kLocalUser.size()))};
  if (value.find('@') != std::string_view::npos) return {MmsRoute::Email, std::string(value)};
  return {MmsRoute::Vasp, std::string(value)};
}

std::string MmsRoutingValue(const MmsRouting& routing) {
  switch (routing.route) {
    case MmsRoute::MmsIn:
      return "";
    case MmsRoute::Vasp:
      return routing.text;
    case MmsRoute::Email:
      return routing.text.find('@') != std::string::npos ? routing.text : "";
    case MmsRoute::LocalUser:
      return routing.text.empty() ? "" : "localuser:" + routing.text;
  }
  return "";
}

ModemUsedLines ModemUsedList(const std::vector<std::string>& dataModems, const std::vector<std::string>& listValues,
                             const std::vector<std::string>& serialPorts) {
  ModemUsedLines lines;
  lines.sorted.push_back(kNoModem);
  lines.sorted.insert(lines.sorted.end(), dataModems.begin(), dataModems.end());
  for (const std::string& value : listValues) {
    if (value.empty()) break;
    if (StartsWithNoCase(value, "COM") && value.find(':') != std::string::npos) lines.sorted.push_back(value);
  }
  std::stable_sort(lines.sorted.begin(), lines.sorted.end(),
                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  auto listed = [&](const std::string& port) {
    auto same = [&](const std::string& line) { return EqualsNoCase(line, port); };
    return std::any_of(lines.sorted.begin(), lines.sorted.end(), same) ||
           std::any_of(lines.appended.begin(), lines.appended.end(), same);
  };
  for (const std::string& port : serialPorts)
    if (!listed(port)) lines.appended.push_back(port);
  return lines;
}

bool IsModemConnection(std::string_view line) { return StartsWithNoCase(line, "Modem:"); }

std::optional<std::string> ModemOfConnection(std::string_view line) {
  if (!StartsWithNoCase(line, "Modem: ")) return std::nullopt;
  return std::string(line.substr(7));
}

bool OffersMmsRouting(std::string_view userRecord) {
  if (userRecord.size() < users::kUserRecordSize) return false;
  users::UserRecord r = users::DecodeUserRecord(userRecord);
  return r.acceptReceived && (r.smtpLogin || !r.webLoginDisabled);
}

bool IsMm7VaspAccount(std::string_view directoryName, std::string_view protocol) {
  return !directoryName.empty() && directoryName.front() != '.' && EqualsNoCase(protocol, "MM7");
}

GprsOutcome RunGprsContextSteps(const GprsContextCalls& calls) {
  if (calls.contextId(0) != 0) return GprsOutcome::Dial;
  uint16_t defined = calls.contextId(1);
  if (defined == 0) {
    calls.warn(kNoGprsAnswer);
    return GprsOutcome::Dial;
  }
  if (defined == calls.contextId(0)) return GprsOutcome::Dial;
  if (!calls.updateInitStrings) return GprsOutcome::Dial;
  if (calls.updateInitStrings() == 0) {
    calls.warn(kBadGprsAnswer);
    return GprsOutcome::Dial;
  }
  return calls.askReboot(kRebootQuestion) ? GprsOutcome::Reboot : GprsOutcome::Dial;
}

TestResultMessage ConnectionTestResult(int result, const std::optional<std::string>& errorText) {
  if (result == 0) return {"Connection Test OK!", ResultIcon::Information};
  if (result == 1) return {"Unable to connect to WAP Gateway", ResultIcon::Error};
  std::string text = "Connection Failed";
  if (result >= 600 && result <= 799) {
    text += StrFormat("\r\nRAS Error %u\r\n", (unsigned)result);
    if (errorText) text += *errorText;
  }
  return {Truncate(text, kResultMessageMax), ResultIcon::Error};
}
}  // namespace tarvex::modem
