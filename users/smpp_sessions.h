// The SMPP client sessions the gateway announces through flag files in
// SMPPData\ActiveUsers\: "origin-session-kind-user.FLG", held open for the
// life of a session. Names come from the service and are only displayed and
// compared here, never turned into paths.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::users {
struct FlagName {
  std::string origin;
  std::string session;
  std::string kind;  // "T" transceiver, "S" sender, "R" receiver
  std::string user;
};
// False for a name with fewer than three "-". A trailing ".FLG" (any case)
// is not part of the user name.
bool ParseFlagName(std::string_view fileName, FlagName* out);

inline constexpr size_t kMaxGatheredUsers = 10000;

// The list entries for the live flag files: "user\t1 connection" or
// "user\t%u connections", users compared without case, the first spelling
// kept, at most kMaxGatheredUsers users.
std::vector<std::string> GatherEntries(const std::vector<std::string>& liveFileNames);

// The user of a list entry: its text before the tab.
std::string EntryUser(std::string_view entry);

// How the shown list becomes the gathered one without being refilled: each
// shown entry is kept, replaced or removed (by its user, without case), and
// gathered users that are not shown are added.
struct ListSync {
  enum Action { Keep, Replace, Remove };
  std::vector<Action> actions;            // one per shown entry
  std::vector<std::string> replacements;  // the new text, for Replace
  std::vector<std::string> additions;
  bool Changed() const;
};
ListSync PlanListSync(const std::vector<std::string>& shown, const std::vector<std::string>& gathered);

// The detail text below the list for one user: the message counts, then one
// line per origin of the user's live flag files (in their order) with the
// counts of each kind. At most 2047 characters.
std::string DetailText(std::string_view user, uint32_t today, uint32_t month,
                       const std::vector<std::string>& liveFileNames);
}  // namespace tarvex::users
