#include "twoway/command_table.h"

#include <algorithm>

#include "base/text.h"

namespace tarvex {
namespace {
size_t TabCount(std::string_view s) { return size_t(std::count(s.begin(), s.end(), '\t')); }

void LastSpaceToTab(std::string& s) {
  size_t p = s.rfind(' ');
  if (p != std::string::npos) s[p] = '\t';
}
}  // namespace

std::string ConvertStoredCommandLine(std::string line) {
  if (TabCount(line) < 2) {
    LastSpaceToTab(line);
    if (TabCount(line) < 2) LastSpaceToTab(line);
  }
  return line;
}

std::optional<CommandFields> SplitCommandLine(std::string_view line) {
  size_t t1 = line.find('\t');
  if (t1 == std::string_view::npos) return std::nullopt;
  CommandFields f;
  f.prefix = std::string(line.substr(0, t1));
  std::string_view rest = line.substr(t1 + 1);
  std::string* fields[] = {&f.command, &f.returnsText, &f.phones};
  for (size_t i = 0; i < 3; ++i) {
    size_t t = rest.find('\t');
    // the last field takes whatever follows, tabs included
    if (i == 2 || t == std::string_view::npos) {
      *fields[i] = std::string(rest);
      break;
    }
    *fields[i] = std::string(rest.substr(0, t));
    rest = rest.substr(t + 1);
  }
  return f;
}

std::string CommandPrefix(std::string_view typed) { return typed.empty() ? "*" : std::string(typed); }

std::string BuildCommandLine(std::string_view prefix, std::string_view command, bool returnsText,
                             std::string_view phones) {
  std::string line = CommandPrefix(prefix) + "\t" + std::string(command) + "\t" + (returnsText ? "Yes" : "No");
  if (!phones.empty()) line += "\t" + std::string(phones);
  return line;
}

std::vector<std::string> LoadCommandTable(const std::function<std::optional<std::string>(unsigned)>& read) {
  std::vector<std::string> lines;
  for (unsigned n = 1;; ++n) {
    std::optional<std::string> value = read(n);
    if (!value && n > kCommandKeysAlwaysTried) break;
    if (value && !value->empty()) lines.push_back(ConvertStoredCommandLine(*value));
    if (n == ~0u) break;
  }
  return lines;
}

std::vector<CommandKeyAction> PlanCommandTableRewrite(const std::vector<std::string>& lines,
                                                      const std::function<bool(unsigned)>& present) {
  std::vector<CommandKeyAction> plan;
  bool previousTouched = false;
  for (unsigned i = 1; i <= kCommandKeysAlwaysTried || previousTouched || i <= lines.size(); ++i) {
    previousTouched = false;
    if (i <= lines.size()) {
      plan.push_back({i, true, lines[i - 1]});
      previousTouched = true;
    } else if (present(i)) {
      plan.push_back({i, false, {}});
      previousTouched = true;
    }
    if (i == ~0u) break;
  }
  return plan;
}

int FindCommandLine(const std::vector<std::string>& lines, std::string_view prefix, std::string_view phones) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::optional<CommandFields> f = SplitCommandLine(lines[i]);
    if (f && EqualsNoCase(f->prefix, prefix) && EqualsNoCase(f->phones, phones)) return int(i);
  }
  return -1;
}

CommandKind KindOfCommand(std::string_view command) {
  for (std::string_view scheme : {"http://", "https://", "httppost://", "httpspost://"})
    if (StartsWithNoCase(command, scheme)) return CommandKind::Url;
  if (StartsWithNoCase(command, "mailto:")) return CommandKind::Mailto;
  return CommandKind::Program;
}

bool HasReplacementString(std::string_view command) {
  for (std::string_view token : {"@@SENDER@@", "@@SMS@@", "@@FULLSMS@@"})
    if (FindNoCase(command, token) != std::string_view::npos) return true;
  return false;
}

std::string ProgramFileOf(std::string_view command) {
  if (!command.empty() && command.front() == '"') {
    size_t close = command.find('"', 1);
    if (close == std::string_view::npos) command.remove_prefix(1);  // a lone quote is dropped
    else return std::string(command.substr(1, close - 1));
  }
  return std::string(command.substr(0, command.find(' ')));
}

std::optional<std::string> ProgramFileWithExe(std::string_view file) {
  size_t slash = file.find_last_of("\\/:");
  std::string_view last = slash == std::string_view::npos ? file : file.substr(slash + 1);
  if (last.find('.') != std::string_view::npos) return std::nullopt;
  return std::string(file) + ".EXE";
}

std::string NormalisePostUrl(std::string_view url) {
  if (url.empty() || url.find("://") != std::string_view::npos) return std::string(url);
  return "http://" + std::string(url);
}
}  // namespace tarvex
