// The received-SMS command table: its lines (prefix, command, "Yes"/"No",
// optional phone numbers, separated by tabs), how stored lines are read and
// rewritten, and the checks of a new line that need no file system.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
// Keys ReceiveSMSCommand1..201 are always read and rewritten, gaps included.
inline constexpr unsigned kCommandKeysAlwaysTried = 201;
// Entry fields are read up to this many characters.
inline constexpr size_t kCommandTextMax = 1023;

// A stored line with fewer than two tabs: its last space becomes a tab and,
// when it still has fewer than two, its last remaining space too.
std::string ConvertStoredCommandLine(std::string line);

struct CommandFields {
  std::string prefix, command, returnsText, phones;
};
// The fields of a line, or nothing for a line without a tab.
std::optional<CommandFields> SplitCommandLine(std::string_view line);
// prefix ("*" when empty), tab, command, tab, "Yes"/"No", and tab and phones
// when there are phone numbers.
std::string BuildCommandLine(std::string_view prefix, std::string_view command, bool returnsText,
                             std::string_view phones);
// The prefix a new line gets: the typed one, or "*".
std::string CommandPrefix(std::string_view typed);

// Reads ReceiveSMSCommand<n>: `read(n)` is the value, or nothing when the
// key is absent. Keys 1..201 are always tried; after that reading goes on
// while the next key is present. Stored lines come back converted; empty
// values are skipped.
std::vector<std::string> LoadCommandTable(const std::function<std::optional<std::string>(unsigned)>& read);

// One step of the dense rewrite: write `value` to key n, or delete key n.
struct CommandKeyAction {
  unsigned n;
  bool write;
  std::string value;
  bool operator==(const CommandKeyAction&) const = default;
};
// Key i := the i-th line; past the list a present key is deleted. The walk
// goes on while i <= 201, the previous key was written or deleted, or i is
// within the list.
std::vector<CommandKeyAction> PlanCommandTableRewrite(const std::vector<std::string>& lines,
                                                      const std::function<bool(unsigned)>& present);

// The line with the same prefix and the same phone numbers (both without
// regard to case; a line without phone numbers matches an empty field), or -1.
int FindCommandLine(const std::vector<std::string>& lines, std::string_view prefix, std::string_view phones);

// What kind of command the Add button checks.
enum class CommandKind { Url, Mailto, Program };
CommandKind KindOfCommand(std::string_view command);
// "@@SENDER@@", "@@SMS@@" or "@@FULLSMS@@" anywhere, case ignored.
bool HasReplacementString(std::string_view command);
// The program file of a program command: between the quotes when it starts
// with one (a lone leading quote is dropped), else up to the first space.
std::string ProgramFileOf(std::string_view command);
// The second name to try: ".EXE" appended when the last path component has
// no "."; nothing otherwise.
std::optional<std::string> ProgramFileWithExe(std::string_view file);

// 2WayMMSPostURL as saved: "http://" put in front of a text without "://".
std::string NormalisePostUrl(std::string_view url);
}  // namespace tarvex
