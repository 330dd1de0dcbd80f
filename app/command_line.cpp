#include "app/command_line.h"

#include <initializer_list>

#include "base/text.h"

namespace tarvex {
namespace {
struct SwitchGroup {
  std::initializer_list<const char*> texts;
  CommandAction action;  // None: the quiet switches
};

// In the order they are looked for.
const SwitchGroup kSwitches[] = {
    {{"-QUIET", "/QUIET", "/Q", "-Q"}, CommandAction::None},
    {{"-INSTALLSMSSERVICE", "/INSTALLSMSSERVICE"}, CommandAction::InstallSmsService},
    {{"-INSTALLMMSSERVICE", "/INSTALLMMSSERVICE"}, CommandAction::InstallMmsService},
    {{"-REMOVESMSSERVICE", "/REMOVESMSSERVICE"}, CommandAction::RemoveSmsService},
    {{"-REMOVEMMSSERVICE", "/REMOVEMMSSERVICE"}, CommandAction::RemoveMmsService},
    {{"-STOPSMSSERVICE", "/STOPSMSSERVICE"}, CommandAction::StopSmsService},
    {{"-STARTSMSSERVICE", "/STARTSMSSERVICE"}, CommandAction::StartSmsService},
    {{"-RESTARTSMSSERVICE", "/RESTARTSMSSERVICE"}, CommandAction::RestartSmsService},
    {{"-STOPMMSSERVICE", "/STOPMMSSERVICE"}, CommandAction::StopMmsService},
    {{"-STARTMMSSERVICE", "/STARTMMSSERVICE"}, CommandAction::StartMmsService},
    {{"-RESTARTMMSSERVICE", "/RESTARTMMSSERVICE"}, CommandAction::RestartMmsService},
    {{"-DELETEDATADIR", "/DELETEDATADIR"}, CommandAction::DeleteDataDir},
    {{"-INSTALLSERVICE", "/INSTALLSERVICE", "/I", "-I"}, CommandAction::InstallServices},
    {{"-REMOVESERVICE", "/REMOVESERVICE", "/R", "-R"}, CommandAction::RemoveServices},
};

bool AnyOccurs(std::string_view text, const SwitchGroup& group) {
  for (const char* s : group.texts)
    if (FindNoCase(text, s) != std::string_view::npos) return true;
  return false;
}
}  // namespace

CommandRequest ParseCommandLine(std::string_view arguments) {
  CommandRequest r;
  for (const SwitchGroup& g : kSwitches) {
    if (!AnyOccurs(arguments, g)) continue;
    if (g.action == CommandAction::None) {
      r.quiet = true;
    } else {
      r.action = g.action;
      break;
    }
  }
  return r;
}

std::string_view CommandLineArguments(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}
}  // namespace tarvex

namespace tarvex {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `text` names the program at `modulePath`: the path itself, or its
// tail from a folder boundary (a relative start), with or without ".EXE".
bool NamesModule(std::string_view text, std::string_view modulePath) {
  if (text.empty() || modulePath.empty()) return false;
  std::string t(text);
  for (char& c : t)
    if (c == '/') c = '\\';
  for (std::string name : {t, t + ".EXE"}) {
    if (EqualsNoCase(name, modulePath)) return true;
    if (name.size() < modulePath.size() && modulePath[modulePath.size() - name.size() - 1] == '\\' &&
        EqualsNoCase(modulePath.substr(modulePath.size() - name.size()), name))
      return true;
  }
  return false;
}
}  // namespace

std::string_view CommandLineArguments(std::string_view line, std::string_view modulePath) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') return CommandLineArguments(line);
  // The longest start of the line, ending at a blank, that names the program.
  size_t end = std::string_view::npos;
  for (size_t e = i; e <= line.size(); ++e)
    if ((e == line.size() || IsBlank(line[e])) && NamesModule(line.substr(i, e - i), modulePath)) end = e;
  if (end == std::string_view::npos) return CommandLineArguments(line);
  while (end < line.size() && IsBlank(line[end])) ++end;
  return line.substr(end);
}
}  // namespace tarvex
