#include "smsc/smpp_options.h"

#include "base/text.h"
#include "base/yesno.h"
#include "smsc/pending.h"

namespace tarvex::smsc {
namespace {
bool IsAdvancedKey(std::string_view key) {
  for (const char* k : kSmppAdvancedKeys)
    if (EqualsNoCase(k, key)) return true;
  return EqualsNoCase(key, "SenderPort") || EqualsNoCase(key, "ReceiverPort");
}

unsigned ReadNumber(std::string_view s) {
  unsigned long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + unsigned(c - '0');
    if (v > 0xFFFFFFFFul) return 0;
  }
  return unsigned(v);
}
}  // namespace

std::string AdvancedPendingFrom(std::string_view name, std::string_view pending) {
  if (name.empty()) return std::string(kNewSmppAdvanced);
  PendingItems keep;
  for (PendingItem& item : ParsePending(pending))
    if (item.hasEquals && IsAdvancedKey(item.key)) keep.push_back(std::move(item));
  return std::string(name) + BuildPending(keep);
}

std::string_view AdvancedItems(std::string_view advanced) {
  size_t tab = advanced.find('\t');
  return tab == std::string_view::npos ? std::string_view() : advanced.substr(tab);
}

PortPair ParsePortPair(std::string_view text) {
  PortPair p;
  size_t colon = text.find(':');
  p.local = ReadNumber(text.substr(0, colon));
  if (colon != std::string_view::npos) p.server = ReadNumber(text.substr(colon + 1));
  return p;
}

bool ParseSessionCount(std::string_view text, unsigned long* count) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  text.remove_prefix(i);
  if (text.empty()) {
    *count = 1;
    return true;
  }
  if (text[0] < '0' || text[0] > '9') return false;
  unsigned long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (v < 100000000ul) v = v * 10 + unsigned(c - '0');
  }
  *count = v;
  return true;
}

SmppTestPlan PlanSmppTest(bool receive, bool transceiver, std::string_view transmitterCount) {
  SmppTestPlan plan;
  if (transceiver) {
    plan.transmitterCommand = 9;
    return plan;
  }
  unsigned long tx = 1;
  if (receive && !ParseSessionCount(transmitterCount, &tx)) tx = 1;
  if (!(receive && tx == 0)) plan.transmitterCommand = 2;
  plan.receiver = receive;
  return plan;
}

size_t CharsetIndex(std::string_view charset, std::string_view charsetDefault) {
  if (EqualsNoCase(charset, "IA5")) return 1;
  if (EqualsNoCase(charset, "iso-8859-1")) return IsYes(charsetDefault) ? 3 : 2;
  if (EqualsNoCase(charset, "iso-8859-15")) return 4;
  if (EqualsNoCase(charset, "Roman8")) return 5;
  if (EqualsNoCase(charset, "Telstra")) return 6;
  return 0;
}

std::string AdvancedItem(const SectionValues& section, std::string_view key, std::string_view value) {
  std::string stored = section.Get(key);
  if (EqualsNoCase(key, "KeepAlive") && !section.Has(key)) stored = std::string(kDefaultKeepAlive);
  return EqualsNoCase(stored, value) ? std::string() : PendingItemText(key, value);
}
}  // namespace tarvex::smsc
