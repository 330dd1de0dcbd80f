#include "net/tcp_rules.h"

namespace tarvex {
std::string ConnectHost(std::string_view hostText) {
  std::string host(hostText.substr(0, kConnectHostMax));
  // a host text may carry a zero before its end when it came from a buffer
  if (size_t z = host.find('\0'); z != std::string::npos) host.resize(z);
  size_t hash = host.find('#');
  if (hash == std::string::npos) return host;
  for (size_t i = hash + 1; i < host.size(); ++i)
    if (host[i] < '0' || host[i] > '9') return host;
  host.resize(hash);
  return host;
}

std::string TrimTrailingControls(std::string_view host) {
  size_t end = host.size();
  while (end > 0 && (unsigned char)host[end - 1] <= 32) --end;
  return std::string(host.substr(0, end));
}

std::optional<std::string> DottedAddress(std::string_view host) {
  std::string text = TrimTrailingControls(host);
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  unsigned parts[4] = {0, 0, 0, 0};
  int part = 0;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '.') {
      if (++part > 3) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      parts[part] = parts[part] * 10 + unsigned(c - '0');
      if (parts[part] > 255) return std::nullopt;  // also keeps the sum from growing
    } else {
      return std::nullopt;
    }
  }
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
         std::to_string(parts[3]);
}

std::vector<size_t> AttemptOrder(size_t count, uint64_t seed) {
  std::vector<size_t> order;
  if (count == 0) return order;
  order.reserve(count);
  size_t start = size_t(seed % count);
  for (size_t i = 0; i < count; ++i) order.push_back((start + i) % count);
  return order;
}
}  // namespace tarvex
