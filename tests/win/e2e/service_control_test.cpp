// Service control in-process against Wine's service manager and the stand-in
// gateway service. Wine grants full access, so the paths for users without
// administrator rights run through the service-access seam, which refuses
// full access and records the elevated launch instead of performing it.
#include "service/service_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/command_line_life.h"
#include "base/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/msgbox_recorder.h"
#include "tests/support/services.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "win/config.h"
#include "win/ini.h"
#include "win/service_access.h"

namespace {
using namespace tarvex;
using tarvex::test::MessageBoxRecorder;

constexpr DWORD kWindows7 = 0x1DB10106;    // GetVersion(): 6.1 build 7601
constexpr DWORD kWindowsXp = 0x0A280105;   // 5.1 build 2600
constexpr DWORD kWindows98 = 0xC0000A04;   // top bit: not NT

const char* const kQuestion =
    "Administrator rights are required for service installation or modification.\r\n\r\n"
    "If you continue, Windows will ask you to confirm that you will allow this application to assume "
    "administrator rights to perform this task.\r\n\r\nDo you wish to continue?";
const char* const kRightsToControl = "Administrator rights are required for service installation or modification.";

// An ordinary user: full access is refused, read access works.
class OrdinaryUser : public ServiceAccess {
 public:
  SC_HANDLE OpenManagerHandle(DWORD access) override {
    if (access == SC_MANAGER_ALL_ACCESS) return Refuse();
    return ServiceAccess::OpenManagerHandle(access);
  }
  SC_HANDLE OpenServiceHandle(SC_HANDLE m, const char* name, DWORD access) override {
    if (access == SERVICE_ALL_ACCESS) return Refuse();
    return ServiceAccess::OpenServiceHandle(m, name, access);
  }
  DWORD WindowsVersion() override { return version; }
  HANDLE LaunchElevated(const std::string& exe, const std::string& parameters) override {
    launches.push_back(exe + "|" + parameters);
    if (onLaunch) onLaunch();
    // an elevated copy that never ends
    return processHandle ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr;
  }
  DWORD version = kWindows7;
  bool processHandle = true;
  std::function<void()> onLaunch;
  std::vector<std::string> launches;

 private:
  static SC_HANDLE Refuse() {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
};

struct ServiceControl : testing::Test {
  std::string dir = test::ProgramDirForTests();
  std::string gatewayExe = dir + "PELDORNT.EXE";
  test::TempDir tmp;
  FakeClock clock;
  OrdinaryUser user;
  std::string savedIni;

  void SetUp() override {
    test::RemoveRegistration(kServiceName);
    DeleteFileA((dir + "PELDORNT.LOG").c_str());
    savedIni = App().iniPath;
    App().iniPath = tmp.File("PELDOR.INI");
    App().quiet = false;
    SetClock(&clock);
  }
  void TearDown() override {
    SetServiceAccess(nullptr);
    SetClock(nullptr);
    App().iniPath = savedIni;
    App().quiet = false;
    test::RemoveRegistration(kServiceName);
  }
  void AsOrdinaryUser() { SetServiceAccess(&user); }
  std::string ExePath() const {
    char buf[MAX_PATH * 2] = {};
    GetModuleFileNameA(nullptr, buf, sizeof buf);
    return buf;
  }
};

struct Operation {
  const char* name;
  const char* elevationSwitch;
  std::function<void(Mode)> run;
  const char* refusal;  // shown when elevation is not possible or refused
  UINT refusalFlags;
};

std::vector<Operation> Operations() {
  return {
      {"install", "/INSTALLSMSSERVICE", [](Mode m) { InstallAndStartService(m); },
       "Administrator rights are required for service installation.", MB_SETFOREGROUND},
      {"remove", "/REMOVESMSSERVICE", [](Mode m) { RemoveService(m); },
       "Administrator rights are required for service modification.", MB_SETFOREGROUND},
      {"stop", "/STOPSMSSERVICE", [](Mode m) { StopService(m); }, kRightsToControl,
       MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL},
      {"start", "/STARTSMSSERVICE", [](Mode m) { StartService(m); }, kRightsToControl,
       MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL},
      {"restart", "/RESTARTSMSSERVICE", [](Mode m) { RestartServiceWithTrigger(m); }, kRightsToControl,
       MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL},
  };
}

TEST_F(ServiceControl, InteractiveYesLaunchesElevatedCopyWithTheOperationsSwitch) {
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));  // removal needs something to remove
  AsOrdinaryUser();
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    user.launches.clear();
    MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    op.run(Mode::Interactive);
    ASSERT_EQ(boxes.calls.size(), 1u) << "only the question, no refusal";
    EXPECT_EQ(boxes.calls[0].text, kQuestion);
    EXPECT_EQ(boxes.calls[0].caption, kAppCaption);
    EXPECT_EQ(boxes.calls[0].type & MB_TYPEMASK, (UINT)MB_YESNOCANCEL);
    EXPECT_TRUE(boxes.calls[0].type & MB_SETFOREGROUND);
    EXPECT_TRUE(boxes.calls[0].type & MB_TASKMODAL);
    ASSERT_EQ(user.launches.size(), 1u);
    EXPECT_EQ(user.launches[0], ExePath() + "|" + op.elevationSwitch);
  }
}

TEST_F(ServiceControl, NoOrCancelShowsTheRefusalAndLaunchesNothing) {
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  AsOrdinaryUser();
  for (int answer : {IDNO, IDCANCEL}) {
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(std::string(op.name) + (answer == IDNO ? " no" : " cancel"));
      MessageBoxRecorder boxes;
      boxes.Answer(answer);
      op.run(Mode::Interactive);
      ASSERT_EQ(boxes.calls.size(), 2u);
      EXPECT_EQ(boxes.calls[0].text, kQuestion);
      EXPECT_EQ(boxes.calls[1].text, op.refusal);
      EXPECT_EQ(boxes.calls[1].type, op.refusalFlags);
      EXPECT_TRUE(user.launches.empty());
    }
  }
}

// Every operation shows its refusal alone: no question, no elevated copy.
void ExpectRefusalsOnly(Mode mode, const OrdinaryUser& user) {
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    MessageBoxRecorder boxes;
    op.run(mode);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, op.refusal);
    EXPECT_EQ(boxes.calls[0].type, op.refusalFlags);
  }
  EXPECT_TRUE(user.launches.empty());
}

TEST_F(ServiceControl, CommandLineModeNeverAsksNorLaunches) {
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  AsOrdinaryUser();
  ExpectRefusalsOnly(Mode::CommandLine, user);
  EXPECT_TRUE(test::QueryConfig(kServiceName).exists);
}

TEST_F(ServiceControl, BeforeVistaNoElevationIsOffered) {
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  AsOrdinaryUser();
  user.version = kWindowsXp;
  ExpectRefusalsOnly(Mode::Interactive, user);
}

TEST_F(ServiceControl, Windows9xIsRefusedOnInstall) {
  AsOrdinaryUser();
  user.version = kWindows98;
  MessageBoxRecorder boxes;
  EXPECT_FALSE(InstallAndStartService(Mode::Interactive));
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text,
            "This product requires Windows 2000, XP, 2003, Vista or NT.\r\n(Windows 95, 98 and ME are not supported.)");
  EXPECT_EQ(boxes.calls[0].type, (UINT)MB_SETFOREGROUND);
  EXPECT_TRUE(user.launches.empty());
}

TEST_F(ServiceControl, ElevatedCopyIsWaitedForAtMostSixtySeconds) {
  AsOrdinaryUser();
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  StopService(Mode::Interactive);
  ASSERT_EQ(user.launches.size(), 1u);
  EXPECT_GE(clock.slept_, 60000u);
  EXPECT_LT(clock.slept_, 61000u);
}

TEST_F(ServiceControl, NoProcessHandleMeansNoWait) {
  AsOrdinaryUser();
  user.processHandle = false;
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  StopService(Mode::Interactive);
  EXPECT_EQ(user.launches.size(), 1u);
  EXPECT_EQ(clock.slept_, 0u);
  EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(ServiceControl, ElevatedInstallSucceedsExactlyWhenTheServiceIsInstalledAfterwards) {
  AsOrdinaryUser();
  {
    MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    EXPECT_FALSE(InstallAndStartService(Mode::Interactive));
  }
  user.onLaunch = [&] { test::Register(kServiceName, gatewayExe); };
  MessageBoxRecorder boxes;
  boxes.Answer(IDYES);
  EXPECT_TRUE(InstallAndStartService(Mode::Interactive));
  EXPECT_EQ(user.launches.size(), 2u);
}

TEST_F(ServiceControl, RemovingWhatIsNotInstalledSucceedsWithoutAsking) {
  AsOrdinaryUser();
  MessageBoxRecorder boxes;
  EXPECT_TRUE(RemoveService(Mode::Interactive));
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(user.launches.empty());
}

TEST_F(ServiceControl, RestartWritesANewerTriggerEvenWhenNothingElseWorks) {
  IniWrite(App().iniPath, "PELDOR", "ConfigurationUpdateTriggerRestart", "20000101000000");
  AsOrdinaryUser();
  MessageBoxRecorder boxes;
  RestartServiceWithTrigger(Mode::CommandLine);
  std::string value = IniRead(App().iniPath, "PELDOR", "ConfigurationUpdateTriggerRestart");
  ASSERT_EQ(value.size(), 14u) << value;
  EXPECT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
  EXPECT_GT(value, "20000101000000");
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text, kRightsToControl);
}

TEST_F(ServiceControl, StartThatNeverBecomesActiveWaitsOneHundredTwentySeconds) {
  ASSERT_TRUE(test::Register(kServiceName, "C:\\nowhere\\MISSING.EXE"));
  MessageBoxRecorder boxes;
  StartService(Mode::CommandLine);
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].text.rfind("Error ", 0), 0u) << boxes.calls[0].text;
  EXPECT_NE(boxes.calls[0].text, "Error 0 starting service");
  EXPECT_EQ(boxes.calls[0].text.substr(boxes.calls[0].text.size() - 17), " starting service");
  EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(clock.sleeps_, 120u);
  EXPECT_EQ(clock.slept_, 120000u);
}

TEST_F(ServiceControl, PausedServiceIsInstalledButNotActive) {
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  EXPECT_TRUE(IsServiceInstalled());
  EXPECT_FALSE(IsServiceActive());
  ASSERT_TRUE(test::StartNow(kServiceName));
  ASSERT_TRUE(test::WaitForState(kServiceName, SERVICE_RUNNING));
  EXPECT_TRUE(IsServiceActive());
  ASSERT_TRUE(test::Control(kServiceName, SERVICE_CONTROL_PAUSE));
  ASSERT_TRUE(test::WaitForState(kServiceName, SERVICE_PAUSED));
  EXPECT_TRUE(IsServiceInstalled());
  EXPECT_FALSE(IsServiceActive());
  ASSERT_TRUE(test::Control(kServiceName, SERVICE_CONTROL_CONTINUE));
  ASSERT_TRUE(test::WaitForState(kServiceName, SERVICE_RUNNING));
  EXPECT_TRUE(IsServiceActive());
}

TEST_F(ServiceControl, IsInstalledAndActiveAnswerForAnOrdinaryUser) {
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  ASSERT_TRUE(test::StartNow(kServiceName));
  ASSERT_TRUE(test::WaitForState(kServiceName, SERVICE_RUNNING));
  AsOrdinaryUser();
  EXPECT_TRUE(IsServiceInstalled());
  EXPECT_TRUE(IsServiceActive());
}

TEST_F(ServiceControl, StopRequestByteStopsAServiceThatIgnoresTheControl) {
  SetClock(nullptr);  // the stand-in needs real time to notice the byte
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  ASSERT_TRUE(test::StartNow(kServiceName));
  ASSERT_TRUE(test::WaitForState(kServiceName, SERVICE_RUNNING));
  ASSERT_TRUE(test::StandinCommand(dir + "PELDORNT", "ignorestop 1"));
  MessageBoxRecorder boxes;
  StopService(Mode::CommandLine);
  EXPECT_TRUE(boxes.calls.empty());
  EXPECT_TRUE(test::WaitForState(kServiceName, SERVICE_STOPPED, 5000));
  std::string log = test::ReadText(dir + "PELDORNT.LOG");
  EXPECT_NE(log.find("stop: request byte"), std::string::npos) << log;
  EXPECT_EQ(log.find("stop: control"), std::string::npos) << log;
}

TEST_F(ServiceControl, GatewayBlockIsFoundUnderItsGlobalNameAndCarriesTheServicesBytes) {
  EXPECT_FALSE(StatusBlock::OpenGateway().Available());
  EXPECT_EQ(StatusBlock::OpenGateway().Byte(kGatewayWebPortInUse), 0);
  ASSERT_TRUE(test::Register(kServiceName, gatewayExe));
  ASSERT_TRUE(test::StartNow(kServiceName));
  ASSERT_TRUE(test::WaitForState(kServiceName, SERVICE_RUNNING));
  ASSERT_TRUE(test::StandinCommand(dir + "PELDORNT", "byte 2 1\nbyte 3 1\nbyte 4 9"));
  StatusBlock block = StatusBlock::OpenGateway();
  ASSERT_TRUE(block.Available());
  EXPECT_EQ(block.Byte(kGatewayWebPortInUse), 1);
  EXPECT_EQ(block.Byte(kGatewaySmppServerRunning), 1);
  EXPECT_EQ(block.Byte(kGatewaySmppPortInUse), 9);
  EXPECT_EQ(block.Byte(1u << 30), 0) << "beyond the mapping";
  StatusBlock moved = std::move(block);
  EXPECT_FALSE(block.Available());
  moved.SetByte(kGatewayStopRequest, 1);
  EXPECT_TRUE(test::WaitForState(kServiceName, SERVICE_STOPPED, 5000));
  EXPECT_NE(test::ReadText(dir + "PELDORNT.LOG").find("stop: request byte"), std::string::npos);
}

TEST_F(ServiceControl, PlainNameIsTriedBeforeTheGlobalOne) {
  HANDLE plain = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, kMmscBlockName);
  HANDLE global = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                     (std::string("Global\\") + kMmscBlockName).c_str());
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(global, nullptr);
  auto* p = static_cast<unsigned char*>(MapViewOfFile(plain, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* g = static_cast<unsigned char*>(MapViewOfFile(global, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_TRUE(p && g);
  if (p == g) {
    // this system keeps the two names in one namespace: nothing to tell apart
    p[kMmscSmtpPortInUse] = 5;
  } else {
    p[kMmscSmtpPortInUse] = 5;
    g[kMmscSmtpPortInUse] = 7;
  }
  EXPECT_EQ(StatusBlock::OpenMmsc().Byte(kMmscSmtpPortInUse), 5);
  UnmapViewOfFile(p);
  UnmapViewOfFile(g);
  CloseHandle(plain);
  CloseHandle(global);
}

// The command-line life in-process, where the icons of its boxes can be seen.
TEST_F(ServiceControl, CommandLineReportsWithIconsAndSetForeground) {
  struct {
    const char* arguments;
    std::vector<std::string> texts;
    UINT flags;
  } cases[] = {
      {"/REMOVESMSSERVICE", {"Service successfully removed!"}, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND},
      // this process has not bound the MMSC library: the calls fail
      {"/INSTALLMMSSERVICE", {"Service installation failed!"}, MB_OK | MB_ICONERROR | MB_SETFOREGROUND},
      {"/REMOVEMMSSERVICE", {"Service removal failed!"}, MB_OK | MB_ICONERROR | MB_SETFOREGROUND},
      {"/STOPMMSSERVICE", {}, 0},
      {"/STARTMMSSERVICE", {}, 0},
      {"/RESTARTMMSSERVICE", {}, 0},
      {"/q /REMOVEMMSSERVICE", {}, 0},
      {"/DELETEDATADIR", {}, 0},  // private data is the program directory here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    App().quiet = false;
    MessageBoxRecorder boxes;
    EXPECT_TRUE(RunCommandLine(c.arguments));
    ASSERT_EQ(boxes.calls.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(boxes.calls[i].text, c.texts[i]);
      EXPECT_EQ(boxes.calls[i].type, c.flags);
      EXPECT_EQ(boxes.calls[i].caption, kAppCaption);
    }
  }
  App().quiet = false;
  MessageBoxRecorder boxes;
  EXPECT_FALSE(RunCommandLine("/Q C:\\data\\file.txt"));
  EXPECT_TRUE(App().quiet);
  EXPECT_TRUE(boxes.calls.empty());
}
}  // namespace
