#include "service/connection_name.h"

#include "base/text.h"

namespace tarvex::smsc {
namespace {
constexpr std::string_view kOpen = "\\x5B";
constexpr std::string_view kClose = "\\x5D";

bool HasLinkPrefix(std::string_view name) { return KindOf(name) != Kind::Modem; }

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  size_t p = 0;
  while (true) {
    size_t f = s.find(from, p);
    if (f == std::string_view::npos) break;
    out.append(s.substr(p, f - p));
    out.append(to);
    p = f + from.size();
  }
  out.append(s.substr(p));
  return out;
}
}  // namespace

Kind KindOf(std::string_view name) {
  if (StartsWithNoCase(name, kSmppPrefix)) return Kind::Smpp;
  if (StartsWithNoCase(name, kHttpPrefix)) return Kind::Http;
  if (StartsWithNoCase(name, kCimdPrefix)) return Kind::Cimd;
  if (StartsWithNoCase(name, kUcpPrefix)) return Kind::Ucp;
  if (StartsWithNoCase(name, kIpModemPrefix)) return Kind::IpModem;
  return Kind::Modem;
}

std::string SectionNameFor(std::string_view name) {
  std::string section = HasLinkPrefix(name) ? std::string(name) : std::string(kModemSectionPrefix) + std::string(name);
  std::string out;
  out.reserve(section.size());
  for (char c : section) {
    if (c == '[')
      out += kOpen;
    else if (c == ']')
      out += kClose;
    else
      out += c;
  }
  return out;
}

std::string RestoreBrackets(std::string_view section) {
  return ReplaceAll(ReplaceAll(section, kOpen, "["), kClose, "]");
}

std::string ConnectionNameOfSection(std::string_view section) {
  std::string restored = RestoreBrackets(section);
  if (StartsWithNoCase(restored, kModemSectionPrefix)) return restored.substr(kModemSectionPrefix.size());
  return HasLinkPrefix(restored) ? restored : std::string();
}

std::string ErrorFileName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == ':' || c == '/' || c == '\\') c = '-';
  return out + ".ERR";
}

std::string MmscRouteErrorFileName(std::string_view routeName) {
  return ErrorFileName(std::string("MMSCROUTE--") + std::string(routeName));
}

HostPort SplitHostPort(std::string_view name, std::string_view prefix) {
  HostPort hp;
  std::string_view rest = name.substr(std::min(prefix.size(), name.size()));
  size_t colon = rest.find(':');
  hp.host = std::string(rest.substr(0, colon));
  if (colon != std::string_view::npos) {
    unsigned long v = 0;
    for (size_t i = colon + 1; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
      v = v * 10 + unsigned(rest[i] - '0');
      if (v > 0xFFFFFFFFul) break;
    }
    hp.port = unsigned(v);
  }
  return hp;
}

std::string ListKey(unsigned number) { return "Modem" + std::to_string(number); }

std::vector<std::string> LoadConnectionNames(const std::function<std::string(unsigned)>& read) {
  std::vector<std::string> names;
  for (unsigned j = 1;; ++j) {
    std::string v = read(j);
    if (!v.empty())
      names.push_back(std::move(v));
    else if (j > kListKeysAlwaysTried)
      break;
  }
  return names;
}
}  // namespace tarvex::smsc
