#include "smsc/type_contract.h"

#include "base/text.h"
#include "base/yesno.h"
#include "smsc/pending.h"

namespace tarvex::smsc {
DialogInput ParseDialogInput(std::string_view buffer, std::string_view prefix) {
  DialogInput in;
  if (StartsWithNoCase(buffer, kTestPrefix)) {
    in.test = true;
    buffer.remove_prefix(kTestPrefix.size());
  }
  if (StartsWithNoCase(buffer, prefix)) SplitTail(buffer, &in.name, &in.pending);
  return in;
}

std::string InitialValues::Get(std::string_view key) const {
  if (auto v = FindPending(pending_, key)) return *v;
  return Truncate(section_.Get(key), kValueMax);
}

PortCheck CheckPort(std::string_view text, unsigned* port) {
  if (text.empty()) return PortCheck::Empty;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  unsigned long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + unsigned(text[i] - '0');
    if (v >= 65536) return PortCheck::Invalid;
  }
  if (v == 0) return PortCheck::Invalid;
  *port = unsigned(v);
  return PortCheck::Ok;
}

std::string ConnectionName(std::string_view prefix, std::string_view host, unsigned port) {
  return std::string(prefix) + std::string(host) + ":" + std::to_string(port);
}

std::string UniqueConnectionName(std::string_view prefix, std::string_view host, unsigned port,
                                 std::string_view openedWith, const std::vector<std::string>& names) {
  std::string h(host);
  std::string name = ConnectionName(prefix, h, port);
  if (EqualsNoCase(name, openedWith)) return name;
  unsigned counter = 2;
  for (size_t i = 0; i < names.size();) {
    if (EqualsNoCase(names[i], name)) {
      h = h.substr(0, h.find('#')) + "#" + std::to_string(counter++);
      name = ConnectionName(prefix, h, port);
      i = 0;
    } else {
      ++i;
    }
  }
  return name;
}

RouteAdd AddRoute(std::vector<std::string>& routes, std::string_view text, size_t* index, size_t limit) {
  if (routes.size() >= limit) return RouteAdd::Full;
  // An empty entry would end the list when it is next loaded.
  if (text.empty()) return RouteAdd::Empty;
  for (size_t i = 0; i < routes.size(); ++i) {
    if (EqualsNoCase(routes[i], text)) {
      *index = i;
      return RouteAdd::AlreadyListed;
    }
  }
  routes.emplace_back(text);
  *index = routes.size() - 1;
  return RouteAdd::Added;
}

std::vector<std::string> LoadRoutes(const InitialValues& values) {
  std::vector<std::string> routes;
  for (size_t i = 1; i <= kRouteKeyCount; ++i) {
    std::string v = values.Get("Route" + std::to_string(i));
    if (v.empty()) break;
    routes.push_back(std::move(v));
  }
  return routes;
}

ResultBuilder::ResultBuilder(std::string name, SectionValues newSection)
    : section_(std::move(newSection)), text_(std::move(name)) {}

void ResultBuilder::Add(std::string_view key, std::string_view value, bool exact) {
  std::string stored = section_.Get(key);
  bool same = exact ? stored == value : EqualsNoCase(stored, value);
  if (!same) text_ += PendingItemText(key, value);
}

void ResultBuilder::AddRoutes(const std::vector<std::string>& routes) {
  for (size_t i = 1; i <= kRouteKeyCount; ++i)
    Add("Route" + std::to_string(i), i <= routes.size() ? std::string_view(routes[i - 1]) : std::string_view());
}

std::string RouteNameValue(std::string_view field, std::string_view newName) {
  return field == newName ? std::string() : std::string(field);
}
std::string OverrideValue(const CommonFields& f) {
  return f.senderAddress.empty() ? "Yes" : YesNo(f.senderOverride);
}
std::string RouteLocalValue(const CommonFields& f) { return f.receive ? f.localUser : std::string(); }
std::string ReceiveMmsValue(const CommonFields& f) { return YesNo(f.receive && f.receiveMms); }
std::string RoutePrefOnlyValue(const CommonFields& f) { return f.anyTraffic ? "" : "Yes"; }
}  // namespace tarvex::smsc
