// What every connection type dialog shares with the SMSC page: where initial
// values come from, the port and name rules, the routing list and the result
// text handed back to the page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "smsc/section_values.h"

namespace tarvex::smsc {
inline constexpr std::string_view kTestPrefix = "TEST:";
inline constexpr size_t kDialogBufferSize = 32768;
inline constexpr size_t kValueMax = 499;
inline constexpr size_t kFieldMax = 149;
inline constexpr size_t kRouteAddLimit = 5000;
inline constexpr size_t kRouteKeyCount = 10000;

// The buffer a dialog was opened with, taken apart.
struct DialogInput {
  bool test = false;          // "TEST:" in front
  std::string name;           // connection name, empty for a new connection
  std::string pending;        // "\tk=v..." items
};
// `prefix` is the dialog's own connection-name prefix; a buffer that does
// not start with it is treated as a new connection.
DialogInput ParseDialogInput(std::string_view buffer, std::string_view prefix);

// Initial value of a key: the pending item when there is one (even empty),
// else the section of the name the dialog was opened with, up to 499 characters.
class InitialValues {
 public:
  InitialValues(std::string pending, SectionValues section) : pending_(std::move(pending)), section_(std::move(section)) {}
  std::string Get(std::string_view key) const;
  const std::string& pending() const { return pending_; }

 private:
  std::string pending_;
  SectionValues section_;
};

enum class PortCheck { Ok, Empty, Invalid };
// Empty, 0 (also text that reads as 0) and 65536 or more are refused.
PortCheck CheckPort(std::string_view text, unsigned* port);

// prefix + host + ":" + port.
std::string ConnectionName(std::string_view prefix, std::string_view host, unsigned port);
// Makes the new name unique among `names` unless it equals (without case)
// the name the dialog was opened with: the host gets "#2", "#3" ... cut at
// its first "#" each time, and the search starts again from the first entry.
std::string UniqueConnectionName(std::string_view prefix, std::string_view host, unsigned port,
                                 std::string_view openedWith, const std::vector<std::string>& names);

// Routing list ("Preferred SMSC Connection for:").
enum class RouteAdd { Added, AlreadyListed, Full, Empty };
// Adds text unless the list is full (5000 unless told) or holds it already
// (without case). *index is the entry to select afterwards.
RouteAdd AddRoute(std::vector<std::string>& routes, std::string_view text, size_t* index,
                  size_t limit = kRouteAddLimit);
// Route1, Route2 ... until the first empty value, at most 10 000.
std::vector<std::string> LoadRoutes(const InitialValues& values);

// The result text: the connection name followed by items whose value differs
// from the section of the NEW name.
class ResultBuilder {
 public:
  ResultBuilder(std::string name, SectionValues newSection);
  // Case-insensitive comparison, except where exact is set (RouteName).
  void Add(std::string_view key, std::string_view value, bool exact = false);
  // Route1 ... Route10000 from the list, empty past its end.
  void AddRoutes(const std::vector<std::string>& routes);
  // Items carried unchanged (advanced settings, SaveRoute).
  void Append(std::string_view items) { text_ += items; }
  const std::string& Text() const { return text_; }

 private:
  SectionValues section_;
  std::string text_;
};

// The common values of the result.
struct CommonFields {
  std::string routeName;
  std::string userName;
  std::string password;
  std::string senderAddress;
  bool senderOverride = true;
  bool receive = false;
  std::string localUser;  // empty: "(disabled)" or nothing selected
  bool receiveMms = false;
  bool anyTraffic = true;  // "Support any outbound message traffic"
};
// RouteName: empty when the field equals the new name exactly.
std::string RouteNameValue(std::string_view field, std::string_view newName);
std::string OverrideValue(const CommonFields& f);
std::string RouteLocalValue(const CommonFields& f);
std::string ReceiveMmsValue(const CommonFields& f);
std::string RoutePrefOnlyValue(const CommonFields& f);
}  // namespace tarvex::smsc
