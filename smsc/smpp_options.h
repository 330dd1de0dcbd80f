// SMPP settings outside the dialog's own controls: the advanced pending
// settings, the local/server port pairs, the session counts and the test plan.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "smsc/section_values.h"

namespace tarvex::smsc {
inline constexpr std::string_view kNewSmppAdvanced = "SMPP - TBD\tLongSMSAlt=Yes";

// Keys the advanced dialog edits, in the order of its result.
inline constexpr std::array<const char*, 18> kSmppAdvancedKeys = {
    "WDPAdaptation", "UseTLV",        "EMSServiceType",  "ReceiveSingleConnection", "GSMPack",
    "LongSMSAlt",    "SourceTON",     "SourceNPI",       "DestTON",
    "DestNPI",       "BindTON",       "BindNPI",         "KeepAlive",
    "TransmitterCount", "ReceiverCount", "SMSCCharset", "SMSCCharsetDefault", "WindowSize"};

// The advanced pending settings of an entry: its name and every pending item
// of an advanced key (plus SenderPort and ReceiverPort); for a new
// connection "SMPP - TBD\tLongSMSAlt=Yes".
std::string AdvancedPendingFrom(std::string_view name, std::string_view pending);
// The items of an advanced text (everything after its name).
std::string_view AdvancedItems(std::string_view advanced);

// "local[:server]" -> both numbers, 0 when absent.
struct PortPair {
  unsigned local = 0;
  unsigned server = 0;
};
PortPair ParsePortPair(std::string_view text);
// Both ports are 0 (none) or a real TCP port; above 65535 is refused.
inline bool PortPairInRange(const PortPair& p) { return p.local <= 65535 && p.server <= 65535; }

// A session count: leading spaces skipped, empty is 1; false when it does
// not start with a digit.
bool ParseSessionCount(std::string_view text, unsigned long* count);

// Which binds the connection test makes.
struct SmppTestPlan {
  int transmitterCommand = 0;  // 2 transmitter, 9 transceiver, 0 none
  bool receiver = false;       // bind command 1 on its own session
};
SmppTestPlan PlanSmppTest(bool receive, bool transceiver, std::string_view transmitterCount);

// SMSC character set combo of the advanced dialog.
struct CharsetChoice {
  const char* item;
  const char* charset;         // SMSCCharset, "" removes
  const char* charsetDefault;  // SMSCCharsetDefault, "" removes
};
inline constexpr std::array<CharsetChoice, 7> kCharsetChoices = {{
    {"Default", "", ""},
    {"IA5 (GSM)", "IA5", ""},
    {"iso-8859-1 (Latin)", "iso-8859-1", ""},
    {"iso-8859-1 as Default", "iso-8859-1", "Yes"},
    {"iso-8859-15 (Latin-9)", "iso-8859-15", ""},
    {"Roman8", "Roman8", ""},
    {"Telstra ASCII 437", "Telstra", ""},
}};
size_t CharsetIndex(std::string_view charset, std::string_view charsetDefault);

inline constexpr std::string_view kDefaultKeepAlive = "58";
// One advanced item: "\tKey=value" when the value differs (without case)
// from the section; an absent KeepAlive counts as "58".
std::string AdvancedItem(const SectionValues& section, std::string_view key, std::string_view value);
}  // namespace tarvex::smsc
