#include "users/smpp_sessions.h"

#include <map>

#include "base/text.h"

namespace tarvex::users {
namespace {
constexpr size_t kDetailMax = 2047;

std::string CountText(unsigned n) { return n == 1 ? "1 connection" : std::to_string(n) + " connections"; }

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
};

std::string Plural(uint32_t n) { return n == 1 ? "" : "s"; }
}  // namespace

bool ParseFlagName(std::string_view name, FlagName* out) {
  size_t a = name.find('-');
  if (a == std::string_view::npos) return false;
  size_t b = name.find('-', a + 1);
  if (b == std::string_view::npos) return false;
  size_t c = name.find('-', b + 1);
  if (c == std::string_view::npos) return false;
  out->origin = std::string(name.substr(0, a));
  out->session = std::string(name.substr(a + 1, b - a - 1));
  out->kind = std::string(name.substr(b + 1, c - b - 1));
  std::string_view user = name.substr(c + 1);
  if (user.size() >= 4 && EqualsNoCase(user.substr(user.size() - 4), ".FLG")) user.remove_suffix(4);
  out->user = std::string(user);
  return true;
}

std::vector<std::string> GatherEntries(const std::vector<std::string>& liveFileNames) {
  std::vector<std::string> order;  // first spelling of each user, in the order met
  std::map<std::string, unsigned, NoCaseLess> counts;
  for (const std::string& file : liveFileNames) {
    FlagName f;
    if (!ParseFlagName(file, &f)) continue;
    auto it = counts.find(f.user);
    if (it != counts.end()) {
      ++it->second;
      continue;
    }
    if (counts.size() >= kMaxGatheredUsers) continue;
    counts.emplace(f.user, 1);
    order.push_back(f.user);
  }
  std::vector<std::string> out;
  out.reserve(order.size());
  for (const std::string& user : order) out.push_back(user + "\t" + CountText(counts[user]));
  return out;
}

std::string EntryUser(std::string_view entry) { return std::string(entry.substr(0, entry.find('\t'))); }

bool ListSync::Changed() const {
  if (!additions.empty()) return true;
  for (Action a : actions)
    if (a != Keep) return true;
  return false;
}

ListSync PlanListSync(const std::vector<std::string>& shown, const std::vector<std::string>& gathered) {
  std::map<std::string, const std::string*, NoCaseLess> byUser;
  for (const std::string& g : gathered) byUser.emplace(EntryUser(g), &g);
  ListSync plan;
  std::map<std::string, bool, NoCaseLess> seen;
  for (const std::string& s : shown) {
    std::string user = EntryUser(s);
    auto it = byUser.find(user);
    if (it == byUser.end() || seen.count(user)) {
      plan.actions.push_back(ListSync::Remove);  // a user no longer live, or shown twice
      plan.replacements.emplace_back();
      continue;
    }
    seen[user] = true;
    bool same = *it->second == s;
    plan.actions.push_back(same ? ListSync::Keep : ListSync::Replace);
    plan.replacements.push_back(same ? std::string() : *it->second);
  }
  for (const std::string& g : gathered)
    if (!seen.count(EntryUser(g))) plan.additions.push_back(g);
  return plan;
}

std::string DetailText(std::string_view user, uint32_t today, uint32_t month,
                       const std::vector<std::string>& liveFileNames) {
  std::string text;
  if (today) text += std::to_string(today) + " message" + Plural(today) + " sent today, ";
  text += std::to_string(month) + " message" + Plural(month) + " sent this month\r\n";
  text += "\r\nConnections:\r\n";

  struct Kinds {
    unsigned t = 0, s = 0, r = 0;
  };
  std::vector<std::string> origins;  // each once, in the order of the files
  std::map<std::string, Kinds, NoCaseLess> kinds;
  for (const std::string& file : liveFileNames) {
    FlagName f;
    if (!ParseFlagName(file, &f) || !EqualsNoCase(f.user, user)) continue;
    if (!kinds.count(f.origin)) origins.push_back(f.origin);
    Kinds& k = kinds[f.origin];
    if (EqualsNoCase(f.kind, "T")) ++k.t;
    else if (EqualsNoCase(f.kind, "S")) ++k.s;
    else if (EqualsNoCase(f.kind, "R")) ++k.r;
  }
  for (const std::string& origin : origins) {
    const Kinds& k = kinds[origin];
    std::string counts;
    auto add = [&](unsigned n, const char* what) {
      if (!n) return;
      if (!counts.empty()) counts += ", ";
      counts += std::to_string(n) + " " + what;
    };
    add(k.t, "transceiver");
    add(k.s, "sender");
    add(k.r, "receiver");
    text += origin + " - " + counts + "\r\n";
    if (text.size() > kDetailMax) break;
  }
  return Truncate(text, kDetailMax);
}
}  // namespace tarvex::users
