// The rules of the MMS settings of a modem connection: the written forms of
// its keys, the lists it offers, the GPRS context steps of its connection
// test and the test's result message.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::modem {
// An IPv4 address as typed: trailing blanks and control characters and
// leading spaces ignored, digits and at most three dots, each part 0 to 255,
// missing parts 0. The four parts in plain decimal, or nothing when the text
// is not such an address.
std::optional<std::string> NormalisedIPv4(std::string_view text);

// WAPGatewayIP as stored: the normalised address, or any other text less its
// trailing blanks.
std::string WapGatewayForStore(std::string_view text);

// The connection test's reading of the gateway: "http://" loses its two
// slashes; accepted are an IPv4 address (then normalised), a text beginning
// with "http:", or an IPv4 address after the first five characters.
struct TestGateway {
  bool accepted = false;
  std::string gateway;  // what is dialled with
};
TestGateway GatewayForTest(std::string_view text);

// MMSURL as stored: without a leading "http://" (any letter case).
std::string MmsUrlForStore(std::string_view text);

// Where received MMS messages go (MMSRouting).
enum class MmsRoute { MmsIn, Vasp, Email, LocalUser };
struct MmsRouting {
  MmsRoute route = MmsRoute::MmsIn;
  std::string text;  // VASP account, e-mail address or user name
};
// A stored value: empty is the MMS-IN directory; "localuser:" (any case)
// names a user; an "@" an address; anything else a VASP account. Whether
// the user or account is offered is the dialog's to check.
MmsRouting ReadMmsRouting(std::string_view value);
// The value to store; empty (key deleted) for an address without "@" and a
// route to no user.
std::string MmsRoutingValue(const MmsRouting& routing);

// Lines of the "Modem Used:" list. `sorted` take their sorted places in the
// combo: "(none)", the TAPI data modems and the COM connections of the
// connection list; `appended` are the serial ports not yet listed, in port
// order, after them.
struct ModemUsedLines {
  std::vector<std::string> sorted;
  std::vector<std::string> appended;
};
inline constexpr const char* kNoModem = "(none)";
// `listValues` are Modem1, Modem2, ... up to the first empty one.
ModemUsedLines ModemUsedList(const std::vector<std::string>& dataModems, const std::vector<std::string>& listValues,
                             const std::vector<std::string>& serialPorts);

// A line of the "Network Connection:" list that stands for a GPRS modem
// itself ("Modem:" in any case); the APN applies only to such lines.
bool IsModemConnection(std::string_view line);
// The modem of a "Modem: <name>" line (seven characters cut), or nothing.
std::optional<std::string> ModemOfConnection(std::string_view line);

// A user is offered for "Route to Local User:" when received messages are
// accepted for it and it may log in by SMTP or by web.
bool OffersMmsRouting(std::string_view userRecord);

// An MM7 VASP account: a VASPOUT subdirectory not beginning with "." whose
// VASP.INI has Protocol MM7 (any case) in section VASP.
bool IsMm7VaspAccount(std::string_view directoryName, std::string_view protocol);

// The GPRS context steps of the connection test, before dialling. Each call
// is the dial-up library's or a question to the user.
struct GprsContextCalls {
  std::function<uint16_t(int create)> contextId;           // ModemGetCIDForAPN
  std::function<int()> updateInitStrings;                  // empty when not bound
  std::function<void(const std::string&)> warn;            // warning box
  std::function<bool(const std::string&)> askReboot;       // Yes/No; true for Yes
};
enum class GprsOutcome { Dial, Reboot };
GprsOutcome RunGprsContextSteps(const GprsContextCalls& calls);

inline constexpr const char* kNoGprsAnswer = "Warning:  Modem is not responding to GPRS commands.  Testing will continue.";
inline constexpr const char* kBadGprsAnswer =
    "Warning:  Modem is not responding properly to GPRS commands.  Testing will continue.";
inline constexpr const char* kRebootQuestion =
    "TarvexSMS has updated your modem driver settings to enable GPRS connectivity.\r\n\r\n"
    "Your system must be rebooted to apply these updates.\r\n\r\nDo you wish to reboot now?";

// The message of a finished connection test. `errorText` is the library's
// text for a dial-up error code, when it can give one.
enum class ResultIcon { Information, Error };
struct TestResultMessage {
  std::string text;
  ResultIcon icon;
};
inline constexpr size_t kResultMessageMax = 499;
TestResultMessage ConnectionTestResult(int result, const std::optional<std::string>& errorText);
}  // namespace tarvex::modem
