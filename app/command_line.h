// The command-line switches: which action a command line asks for and whether
// it asks for quiet operation. Plain rules, no Windows.
#pragma once
#include <string>
#include <string_view>

namespace tarvex {
enum class CommandAction {
  None,
  InstallSmsService,
  InstallMmsService,
  RemoveSmsService,
  RemoveMmsService,
  StopSmsService,
  StartSmsService,
  RestartSmsService,
  StopMmsService,
  StartMmsService,
  RestartMmsService,
  DeleteDataDir,
  InstallServices,
  RemoveServices,
};

struct CommandRequest {
  bool quiet = false;
  CommandAction action = CommandAction::None;
};

// Switch texts are searched as substrings anywhere in `arguments`, ignoring
// letter case, in table order; the first action found wins.
CommandRequest ParseCommandLine(std::string_view arguments);

// The arguments of a full command line: what follows the program name
// (quoted or not) and the blanks after it. The program's own path must never
// be read as switches: an install folder such as "C:\Tarvex-Receiver" holds
// "-R".
std::string_view CommandLineArguments(std::string_view commandLine);
// The same, knowing the program's own full path: when the command line
// starts with a spelling of that path (full, relative, with or without
// ".EXE"), the whole of it is skipped even unquoted with blanks in its
// folders ("C:\Program Files\Tarvex-Install\TARVEXCFG.EXE" holds "-I").
std::string_view CommandLineArguments(std::string_view commandLine, std::string_view modulePath);
}  // namespace tarvex
