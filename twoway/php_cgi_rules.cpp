#include "twoway/php_cgi_rules.h"

#include "base/text.h"

namespace tarvex {
namespace {
std::string Candidate(std::string_view dir) { return WithBackslash(dir) + "php-cgi.exe"; }
}  // namespace

std::optional<std::string> FindPhpCgi(std::string_view phprc, std::string_view path,
                                      const std::function<bool(const std::string&)>& exists) {
  if (!phprc.empty() && exists(Candidate(phprc))) return Candidate(phprc);
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view dir = path.substr(start, end - start);
    while (!dir.empty() && dir.front() == ' ') dir.remove_prefix(1);
    if (!dir.empty() && exists(Candidate(dir))) return Candidate(dir);
    start = end + 1;
  }
  return std::nullopt;
}

std::string PhpLocalHost(bool webPortPresent, std::string_view webPort) {
  unsigned long port = 8800;
  if (webPortPresent) {
    port = 0;
    for (char c : webPort) {
      if (c < '0' || c > '9' || port > 65535) break;
      port = port * 10 + unsigned(c - '0');
    }
  }
  if (port == 0 || port == 80 || port > 65535) return "localhost";
  return "localhost:" + std::to_string(port);
}
}  // namespace tarvex
