#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {
using tarvex::CommandAction;
using tarvex::CommandLineArguments;
using tarvex::ParseCommandLine;

struct Case {
  const char* arguments;
  bool quiet;
  CommandAction action;
};

const Case kCases[] = {
    Case{"", false, CommandAction::None},
    Case{"C:\\data\\config.ini", false, CommandAction::None},
    Case{"-QUIET", true, CommandAction::None},
    Case{"/quiet", true, CommandAction::None},
    Case{"/q", true, CommandAction::None},
    Case{"-Q", true, CommandAction::None},
    Case{"-INSTALLSMSSERVICE", false, CommandAction::InstallSmsService},
    Case{"/installmmsservice", false, CommandAction::InstallMmsService},
    Case{"-RemoveSmsService", false, CommandAction::RemoveSmsService},
    Case{"/REMOVEMMSSERVICE", false, CommandAction::RemoveMmsService},
    Case{"/STOPSMSSERVICE", false, CommandAction::StopSmsService},
    Case{"-startsmsservice", false, CommandAction::StartSmsService},
    Case{"/RESTARTSMSSERVICE", false, CommandAction::RestartSmsService},
    Case{"-STOPMMSSERVICE", false, CommandAction::StopMmsService},
    Case{"/STARTMMSSERVICE", false, CommandAction::StartMmsService},
    Case{"/RESTARTMMSSERVICE", false, CommandAction::RestartMmsService},
    Case{"-DELETEDATADIR", false, CommandAction::DeleteDataDir},
    Case{"-INSTALLSERVICE", false, CommandAction::InstallServices},
    Case{"/R", false, CommandAction::RemoveServices},
    Case{"-removeservice", false, CommandAction::RemoveServices},
    // install stands before stop in the switch table, wherever each stands in the text
    Case{"/STOPSMSSERVICE /INSTALLSMSSERVICE", false, CommandAction::InstallSmsService},
    // the quiet switch may stand after the action, in any case
    Case{"-removesmsservice -q", true, CommandAction::RemoveSmsService},
    Case{"-q -removesmsservice", true, CommandAction::RemoveSmsService},
    // "/RESTARTSMSSERVICE" holds "/R" and "-..." texts of later rows only
    Case{"/RESTARTSMSSERVICE /R", false, CommandAction::RestartSmsService},
    // the short switches match inside longer text
    Case{"C:\\x/Ident.txt", false, CommandAction::InstallServices},
    Case{"report-run.log", false, CommandAction::RemoveServices},
    Case{"/DELETEDATADIR /Q", true, CommandAction::DeleteDataDir},
    // the data-directory switch stands before the short install switch
    Case{"/I -DELETEDATADIR", false, CommandAction::DeleteDataDir},
};

TEST(Switches, QuietFlagAndFirstActionInTableOrder) {
  for (const Case& c : kCases) {
    tarvex::CommandRequest r = ParseCommandLine(c.arguments);
    EXPECT_EQ(r.quiet, c.quiet) << c.arguments;
    EXPECT_EQ(r.action, c.action) << c.arguments;
  }
}

TEST(CommandLineArguments, DropsTheProgramName) {
  EXPECT_EQ(CommandLineArguments("\"C:\\Tarvex-Receiver\\TARVEXCFG.EXE\" /Q"), "/Q");
  EXPECT_EQ(CommandLineArguments("C:\\Tarvex-Receiver\\TARVEXCFG.EXE   -STOPSMSSERVICE"), "-STOPSMSSERVICE");
  EXPECT_EQ(CommandLineArguments("\"C:\\Tarvex-Receiver\\TARVEXCFG.EXE\""), "");
  EXPECT_EQ(CommandLineArguments("TARVEXCFG.EXE"), "");
  EXPECT_EQ(CommandLineArguments(""), "");
  EXPECT_EQ(CommandLineArguments("\"unterminated -R"), "");
}

TEST(CommandLineArguments, ProgramPathIsNeverReadAsASwitch) {
  auto r = ParseCommandLine(CommandLineArguments("\"C:\\Tarvex-Receiver\\Install-Quiet\\TARVEXCFG.EXE\""));
  EXPECT_FALSE(r.quiet);
  EXPECT_EQ(r.action, CommandAction::None);
}
}  // namespace
