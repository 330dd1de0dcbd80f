#include "server/local_addresses.h"

#include <winsock2.h>

namespace tarvex {
namespace {
std::string Dotted(const char* raw) {
  in_addr a;
  memcpy(&a, raw, sizeof a);
  return inet_ntoa(a);
}
}  // namespace

std::vector<std::string> LocalHostAddresses(size_t max) {
  std::vector<std::string> out;
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return out;
  hostent* h = gethostbyname(name);
  if (!h || h->h_addrtype != AF_INET || h->h_length != 4) return out;
  for (char** p = h->h_addr_list; *p && out.size() < max; ++p) out.push_back(Dotted(*p));
  return out;
}

std::optional<std::string> ResolveHostName(const std::string& name) {
  hostent* h = gethostbyname(name.c_str());
  if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list[0]) return std::nullopt;
  return Dotted(h->h_addr_list[0]);
}
}  // namespace tarvex
