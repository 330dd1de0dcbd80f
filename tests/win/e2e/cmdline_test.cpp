// The real TARVEXCFG.EXE with its switches against the stand-in services in
// Wine's service manager. Its message boxes are real windows: the tests find
// them by caption, read them and press their buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/services.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "win/ini.h"

namespace {
using namespace tarvex::test;
using Boxes = std::vector<std::string>;

constexpr const char* kGateway = "TarvexSMS";
constexpr const char* kMmsc = "TarvexMMSC";
const std::string kInstalled = "Service successfully installed!";
const std::string kInstallFailed = "Service installation failed!";
const std::string kRemoved = "Service successfully removed!";
const std::string kRemoveFailed = "Service removal failed!";
const std::string kDeleteQuestion = "Delete Configuration files for TarvexSMS?";

std::string ShortPath(const std::string& p) {
  char buf[MAX_PATH * 2] = {};
  DWORD n = GetShortPathNameA(p.c_str(), buf, sizeof buf);
  return n ? std::string(buf, n) : p;
}

bool Exists(const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct CommandLine : testing::Test {
  std::string dir = ProgramDirForTests();
  std::string exe = dir + "TARVEXCFG.EXE";

  void SetUp() override {
    Clean();
    for (const char* f : {"PELDORNT.LOG", "MMSCSVC.LOG", "PORTOPEN.LOG"}) DeleteFileA((dir + f).c_str());
  }
  void TearDown() override { Clean(); }
  static void Clean() {
    RemoveRegistration(kGateway);
    RemoveRegistration(kMmsc);
  }
  ProgramRun Run(const std::string& arguments, RunOptions options = {}) {
    ProgramRun r = RunProgram(exe, arguments, options);
    EXPECT_TRUE(r.exited) << arguments << ": still running at the time limit";
    EXPECT_EQ(r.exitCode, 0u) << arguments;
    return r;
  }
  void InstallQuietly() {
    ASSERT_EQ(Run("/Q /INSTALLSMSSERVICE").boxes, Boxes{});
    ASSERT_TRUE(WaitForState(kGateway, SERVICE_RUNNING));
  }
  std::string GatewayLog() const { return ReadText(dir + "PELDORNT.LOG"); }
};

TEST_F(CommandLine, InstallRegistersStartsAndCallsThePortHelper) {
  EXPECT_EQ(Run("/INSTALLSMSSERVICE").boxes, Boxes{kInstalled});
  ServiceConfig c = QueryConfig(kGateway);
  ASSERT_TRUE(c.exists);
  EXPECT_EQ(c.binaryPath, ShortPath(dir + "PELDORNT.EXE"));
  EXPECT_EQ(c.displayName, "Tarvex SMS/MMS Gateway");
  EXPECT_EQ(c.startType, (DWORD)SERVICE_AUTO_START);
  EXPECT_EQ(c.serviceType & SERVICE_WIN32_OWN_PROCESS, (DWORD)SERVICE_WIN32_OWN_PROCESS);
  EXPECT_TRUE(WaitForState(kGateway, SERVICE_RUNNING));
  std::string expected = dir + "PORTOPEN.EXE \"" + dir + "PELDORS.EXE\" \"Tarvex SMS/MMS Gateway\"\r\n";
  EXPECT_TRUE(WaitForText(dir + "PORTOPEN.LOG", "\r\n"));
  EXPECT_EQ(ReadText(dir + "PORTOPEN.LOG"), expected);
}

TEST_F(CommandLine, InstallOverAnExistingRegistrationRewritesPathAndStartType) {
  ASSERT_TRUE(Register(kGateway, "C:\\old\\PLACE\\OLD.EXE", SERVICE_DISABLED));
  EXPECT_EQ(Run("-installsmsservice").boxes, Boxes{kInstalled});
  ServiceConfig c = QueryConfig(kGateway);
  EXPECT_EQ(c.binaryPath, ShortPath(dir + "PELDORNT.EXE"));
  EXPECT_EQ(c.startType, (DWORD)SERVICE_AUTO_START);
  EXPECT_EQ(c.displayName, "Tarvex SMS/MMS Gateway");
  EXPECT_TRUE(WaitForState(kGateway, SERVICE_RUNNING));
}

TEST_F(CommandLine, SecondStartReportsError1056AndStopStops) {
  InstallQuietly();
  EXPECT_EQ(Run("/STARTSMSSERVICE").boxes, Boxes{"Error 1056 starting service"});
  EXPECT_EQ(ServiceState(kGateway), (DWORD)SERVICE_RUNNING);
  EXPECT_EQ(Run("/STOPSMSSERVICE").boxes, Boxes{});
  EXPECT_EQ(ServiceState(kGateway), (DWORD)SERVICE_STOPPED) << "stop waits until the service is no longer active";
  EXPECT_NE(GatewayLog().find("stop: control"), std::string::npos);
  EXPECT_EQ(Run("-STARTSMSSERVICE").boxes, Boxes{});
  EXPECT_EQ(ServiceState(kGateway), (DWORD)SERVICE_RUNNING) << "start waits until the service is active";
}

TEST_F(CommandLine, RestartWritesANewerTriggerAndRestarts) {
  InstallQuietly();
  std::string ini = dir + "PELDOR.INI";
  tarvex::IniWrite(ini, "PELDOR", "ConfigurationUpdateTriggerRestart", "20000101000000");
  EXPECT_EQ(Run("/RESTARTSMSSERVICE").boxes, Boxes{});
  std::string value = tarvex::IniRead(ini, "PELDOR", "ConfigurationUpdateTriggerRestart");
  EXPECT_EQ(value.size(), 14u) << value;
  EXPECT_GT(value, "20000101000000");
  EXPECT_EQ(ServiceState(kGateway), (DWORD)SERVICE_RUNNING);
  std::string log = GatewayLog();
  EXPECT_EQ(Count(log, "running"), 2u) << log;
  EXPECT_EQ(Count(log, "stopped"), 1u) << log;
}

TEST_F(CommandLine, RestartWritesTheTriggerEvenWhenNotInstalled) {
  std::string ini = dir + "PELDOR.INI";
  tarvex::IniWrite(ini, "PELDOR", "ConfigurationUpdateTriggerRestart", "20000101000000");
  // without a service to open, the command line cannot elevate and says why
  EXPECT_EQ(Run("/RESTARTSMSSERVICE").boxes,
            Boxes{"Administrator rights are required for service installation or modification."});
  EXPECT_GT(tarvex::IniRead(ini, "PELDOR", "ConfigurationUpdateTriggerRestart"), "20000101000000");
}

TEST_F(CommandLine, RemoveStopsAndDeletes) {
  InstallQuietly();
  EXPECT_EQ(Run("/REMOVESMSSERVICE").boxes, Boxes{kRemoved});
  EXPECT_TRUE(WaitUntilGone(kGateway));
  EXPECT_NE(GatewayLog().find("stopped"), std::string::npos);
}

TEST_F(CommandLine, RemoveWritesTheStopRequestForAServiceThatIgnoresTheControl) {
  InstallQuietly();
  ASSERT_TRUE(StandinCommand(dir + "PELDORNT", "ignorestop 1"));
  EXPECT_EQ(Run("/REMOVESMSSERVICE").boxes, Boxes{kRemoved});
  EXPECT_TRUE(WaitUntilGone(kGateway));
  std::string log = GatewayLog();
  EXPECT_NE(log.find("stop: request byte"), std::string::npos) << log;
  EXPECT_EQ(log.find("stop: control"), std::string::npos) << log;
}

TEST_F(CommandLine, RemoveWhenNotInstalledSucceedsAtOnce) {
  EXPECT_EQ(Run("/REMOVESMSSERVICE").boxes, Boxes{kRemoved});
}

TEST_F(CommandLine, QuietLowerCaseRemovalIsSilent) {
  InstallQuietly();
  EXPECT_EQ(Run("-q -removesmsservice").boxes, Boxes{});
  EXPECT_TRUE(WaitUntilGone(kGateway));
}

TEST_F(CommandLine, StopAndInstallTogetherInstallsAndNeverStops) {
  EXPECT_EQ(Run("/STOPSMSSERVICE /INSTALLSMSSERVICE").boxes, Boxes{kInstalled});
  EXPECT_TRUE(WaitForState(kGateway, SERVICE_RUNNING));
  Sleep(300);  // a stop request would have been seen by now
  EXPECT_EQ(ServiceState(kGateway), (DWORD)SERVICE_RUNNING);
  EXPECT_EQ(GatewayLog().find("stop:"), std::string::npos);
}

TEST_F(CommandLine, ShortInstallSwitchMatchesInsideLongerText) {
  EXPECT_EQ(Run("C:\\inbox/Imported.txt").boxes, Boxes{kInstalled});
  EXPECT_TRUE(WaitForState(kGateway, SERVICE_RUNNING));
  EXPECT_TRUE(WaitForState(kMmsc, SERVICE_RUNNING)) << "the MMSC library installs its service first";
}

TEST_F(CommandLine, MmscSwitchesControlTheMmscService) {
  EXPECT_EQ(Run("/INSTALLMMSSERVICE").boxes, Boxes{kInstalled});
  ServiceConfig c = QueryConfig(kMmsc);
  ASSERT_TRUE(c.exists);
  EXPECT_EQ(c.binaryPath, ShortPath(dir + "MMSCSVC.EXE"));
  EXPECT_TRUE(WaitForState(kMmsc, SERVICE_RUNNING));
  EXPECT_EQ(Run("/STOPMMSSERVICE").boxes, Boxes{});
  EXPECT_EQ(ServiceState(kMmsc), (DWORD)SERVICE_STOPPED);
  EXPECT_EQ(Run("/STARTMMSSERVICE").boxes, Boxes{});
  EXPECT_EQ(ServiceState(kMmsc), (DWORD)SERVICE_RUNNING);
  EXPECT_EQ(Run("/RESTARTMMSSERVICE").boxes, Boxes{});
  EXPECT_EQ(ServiceState(kMmsc), (DWORD)SERVICE_RUNNING);
  EXPECT_EQ(Count(ReadText(dir + "MMSCSVC.LOG"), "running"), 3u);
  EXPECT_EQ(Run("/REMOVEMMSSERVICE").boxes, Boxes{kRemoved});
  EXPECT_TRUE(WaitUntilGone(kMmsc));
  EXPECT_FALSE(QueryConfig(kGateway).exists) << "the gateway service is not touched";
}

TEST_F(CommandLine, WithoutTheMmscLibraryItsSwitchesFail) {
  TempDir bare;
  for (const char* f : {"TARVEXCFG.EXE", "USERSTORE.DLL", "PELDORNT.EXE"})
    ASSERT_TRUE(CopyFileA((dir + f).c_str(), bare.File(f).c_str(), FALSE)) << f;
  std::string program = bare.File("TARVEXCFG.EXE");
  RunOptions options;
  options.workingDirectory = bare.path();  // the DLL search also looks in the current directory
  auto run = [&](const char* arguments) {
    ProgramRun r = RunProgram(program, arguments, options);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0u);
    return r.boxes;
  };
  EXPECT_EQ(run("/INSTALLMMSSERVICE"), Boxes{kInstallFailed});
  EXPECT_EQ(run("/REMOVEMMSSERVICE"), Boxes{kRemoveFailed});
  EXPECT_EQ(run("/STOPMMSSERVICE"), Boxes{});
  EXPECT_FALSE(QueryConfig(kMmsc).exists);
  // the combined switch still installs the gateway, judged by its result
  EXPECT_EQ(run("/INSTALLSERVICE"), Boxes{kInstalled});
  EXPECT_TRUE(WaitForState(kGateway, SERVICE_RUNNING));
  EXPECT_FALSE(QueryConfig(kMmsc).exists);
  Clean();  // before the directory of its executable goes
}

TEST_F(CommandLine, DeleteDataDirDoesNothingWhenPrivateDataIsTheProgramDirectory) {
  EXPECT_EQ(Run("/Q -DELETEDATADIR").boxes, Boxes{});
  EXPECT_TRUE(Exists(dir + "PELDOR.INI"));
  EXPECT_TRUE(Exists(exe));
}

// Program data in "%ALLUSERSPROFILE%\TarvexSMS", apart from the program.
struct SeparateDataDir : CommandLine {
  TempDir profile;
  std::string data = profile.File("TarvexSMS");
  RunOptions options;
  void SetUp() override {
    CommandLine::SetUp();
    CreateDirectoryA(data.c_str(), nullptr);
    CreateDirectoryA((data + "\\STATS").c_str(), nullptr);
    profile.Write("TarvexSMS\\PELDOR.INI", "[PELDOR]\r\n");
    profile.Write("TarvexSMS\\STATS\\counter.dat", "x");
    std::string p = profile.path();
    options.environment = {{"ALLUSERSPROFILE", p.substr(0, p.size() - 1)}};
  }
};

TEST_F(SeparateDataDir, DeleteDataDirAsksEvenWhenQuietAndNoKeepsIt) {
  options.presses = {IDNO};
  EXPECT_EQ(Run("/Q -DELETEDATADIR", options).boxes, Boxes{kDeleteQuestion});
  EXPECT_TRUE(Exists(data + "\\STATS\\counter.dat"));
}

TEST_F(SeparateDataDir, DeleteDataDirYesDeletesTheWholeDirectory) {
  options.presses = {IDYES};
  EXPECT_EQ(Run("/DELETEDATADIR", options).boxes, Boxes{kDeleteQuestion});
  EXPECT_FALSE(Exists(data));
  EXPECT_TRUE(Exists(exe));
}

TEST_F(SeparateDataDir, RemoveServiceReportsThenOffersTheDataDirectory) {
  InstallQuietly();
  options.presses = {IDOK, IDYES};
  EXPECT_EQ(Run("-REMOVESERVICE", options).boxes, (Boxes{kRemoved, kDeleteQuestion}));
  EXPECT_TRUE(WaitUntilGone(kGateway));
  EXPECT_FALSE(Exists(data));
}

TEST_F(SeparateDataDir, QuietRemoveServiceNeitherReportsNorAsks) {
  EXPECT_EQ(Run("/R /Q", options).boxes, Boxes{});
  EXPECT_TRUE(Exists(data + "\\PELDOR.INI"));
}
}  // namespace
