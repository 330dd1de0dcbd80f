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
