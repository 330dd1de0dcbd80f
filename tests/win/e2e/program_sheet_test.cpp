// The real program's GUI life: its pages in each layout of the optional
// libraries, the restart watcher relaunching it when the trigger grows, and
// the question after the sheet closes.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/caption.h"
#include "tests/support/real_program.h"
#include "tests/support/smpp_peer.h"
#include "tests/support/window_query.h"

namespace {
using namespace tarvex::test;
using Titles = std::vector<std::string>;

constexpr DWORD kOpenMs = 30000;

void WriteIni(const std::string& file, const char* key, const char* value) {
  WritePrivateProfileStringA("PELDOR", key, value, file.c_str());
}

// Starts the program and waits for its sheet.
HWND StartSheet(ProgramLayout& program) {
  if (!program.Start()) return nullptr;
  return FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
}

// Cancel on an unchanged sheet closes it; with Modem1 empty nothing is asked.
DWORD CloseUnchanged(ProgramLayout& program, HWND sheet) {
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  return program.WaitExit(kOpenMs);
}

TEST(ProgramSheet, PagesFollowTheLibrariesBesideTheProgram) {
  struct Case {
    std::vector<std::string> extras;
    Titles titles;
  } cases[] = {
      {{}, {"Service", "Modems", "Web", "SMS Users", "2-Way", "Debug"}},
      {{"MMSCCORE.DLL"}, {"Service", "Modems", "Web", "SMS Users", "2-Way", "MMSC", "Debug"}},
      {{"MMSCCORE.DLL", "fixtures\\full\\SMPPLINK.DLL"}, {"Service", "SMSC", "Web", "SMS Users", "2-Way", "MMSC", "Debug"}},
      {{"fixtures\\partial\\SMPPLINK.DLL"}, {"Service", "Modems", "Web", "SMS Users", "2-Way", "Debug"}},
      {{"TLSLINK.DLL"}, {"Service", "Modems", "Web", "SMS Users", "2-Way", "SSL/TLS", "Debug"}},
  };
  for (const Case& c : cases) {
    ProgramLayout program(c.extras);
    HWND sheet = StartSheet(program);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(RemoteTabTitles(sheet), c.titles) << c.extras.size() << " extra files";
    // No connection yet: the sheet opens on the second page.
    HWND current = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_EQ(SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(current), 0), 1);
    EXPECT_EQ(CloseUnchanged(program, sheet), 0u);
  }
}

TEST(ProgramSheet, ALaterTriggerRelaunchesTheProgram) {
  ProgramLayout program({"MMSCCORE.DLL"});
  WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", "20261212100000");
  HWND sheet = StartSheet(program);
  ASSERT_NE(sheet, nullptr);

  DWORD written = GetTickCount();
  WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", "20261212100001");
  DWORD code = program.WaitExit(10000);
  DWORD tookMs = GetTickCount() - written;
  ASSERT_EQ(code, 0u) << "the program should end with 0 once the trigger grows";
  RecordProperty("exit_after_trigger_ms", (int)tookMs);
  printf("relaunch: first copy ended %lu ms after the trigger was written\n", (unsigned long)tookMs);

  HWND second = FindTopWindow({.notPid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
  ASSERT_NE(second, nullptr) << "a new copy should have been started";
  DWORD pid = ProcessOf(second);
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  ASSERT_NE(h, nullptr);
  PostMessageA(second, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  if (WaitForSingleObject(h, kOpenMs) != WAIT_OBJECT_0) {
    TerminateProcess(h, 1);
    ADD_FAILURE() << "the relaunched copy did not close";
  }
  CloseHandle(h);
}

TEST(ProgramSheet, ALaterTriggerWaitsForTheConnectionTestThatIsRunning) {
  SmppPeerOptions o;
  o.silentBinds = true;  // the test waits its whole bound for the answer
  SmppPeer peer(o);
  ASSERT_TRUE(peer.Started()) << peer.Error();
  const std::string name = "SMPP - 127.0.0.1:" + std::to_string(peer.Port());
  ProgramLayout program({"SMPPLINK.DLL"});
  WriteIni(program.Ini(), "Modem1", name.c_str());
  WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", "20261212100000");
  WritePrivateProfileStringA(name.c_str(), "UserName", "tarvex", program.Ini().c_str());
  WritePrivateProfileStringA(name.c_str(), "Password", "secret", program.Ini().c_str());
  HWND sheet = StartSheet(program);
  ASSERT_NE(sheet, nullptr);
  SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
  HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  ASSERT_NE(page, nullptr);
  PostMessageA(GetDlgItem(page, 103), BM_CLICK, 0, 0);  // Test
  for (int i = 0; i < 200 && peer.Events("bind").empty(); ++i) Sleep(50);
  ASSERT_FALSE(peer.Events("bind").empty()) << "the connection test did not start";

  WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", "20261212100001");
  EXPECT_EQ(program.WaitExit(3000), DWORD(STILL_ACTIVE)) << "relaunched in the middle of the test";

  // the bind runs out of time; the test asks whether to save, and No ends it
  HWND box = nullptr;
  for (int i = 0; i < 900 && (box == nullptr || box == sheet); ++i) {
    Sleep(50);
    box = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption, .className = "#32770"}, 0);
  }
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box, sheet);
  EXPECT_NE(MessageBoxText(box).find("Save connection?"), std::string::npos) << MessageBoxText(box);
  EXPECT_EQ(program.WaitExit(1000), DWORD(STILL_ACTIVE)) << "relaunched while the test's question was open";
  PostMessageA(box, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(program.WaitExit(10000), 0u) << "the relaunch must follow once the test has ended";
  WriteIni(program.Ini(), "Modem1", nullptr);  // so the copy closes without asking about the service

  HWND second = FindTopWindow({.notPid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
  ASSERT_NE(second, nullptr) << "a new copy should have been started";
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, ProcessOf(second));
  ASSERT_NE(h, nullptr);
  PostMessageA(second, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  if (WaitForSingleObject(h, kOpenMs) != WAIT_OBJECT_0) {
    TerminateProcess(h, 1);
    ADD_FAILURE() << "the relaunched copy did not close";
  }
  CloseHandle(h);
}

TEST(ProgramSheet, AnEqualOrEarlierTriggerChangesNothing) {
  ProgramLayout program;
  WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", "20261212100005");
  HWND sheet = StartSheet(program);
  ASSERT_NE(sheet, nullptr);
  for (const char* stamp : {"20261212100005", "20261212100004", ""}) {
    WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", stamp);
    EXPECT_EQ(program.WaitExit(2000), DWORD(STILL_ACTIVE)) << "trigger \"" << stamp << "\"";
  }
  EXPECT_EQ(FindTopWindow({.notPid = program.pid(), .caption = tarvex::kAppCaption}, 0), nullptr);
  EXPECT_EQ(CloseUnchanged(program, sheet), 0u);
}

TEST(ProgramSheet, ClosingWithAConnectionAndNoServiceOffersToStartIt) {
  ProgramLayout program;
  WriteIni(program.Ini(), "Modem1", "SMPP - smsc.example:2775");
  HWND sheet = StartSheet(program);
  ASSERT_NE(sheet, nullptr);
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  // The sheet has the same caption and class: the question is the window
  // that comes once the sheet has gone.
  HWND box = nullptr;
  for (int i = 0; i < 300 && (box == nullptr || box == sheet); ++i) {
    Sleep(50);
    box = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption, .className = "#32770"}, 0);
  }
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box, sheet);
  EXPECT_EQ(MessageBoxText(box), "Service is not active, do you wish to activate the service?");
  PostMessageA(box, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(program.WaitExit(kOpenMs), 0u);
}

TEST(ProgramSheet, StartRemovesTheVirtualisedDataCopy) {
  TempDir profile;
  std::string store = profile.path() + "AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS";
  std::string parts = profile.path();
  for (const char* d : {"AppData", "\\Local", "\\VirtualStore", "\\ProgramData", "\\TarvexSMS", "\\SUB"}) {
    parts += d;
    CreateDirectoryA(parts.c_str(), nullptr);
  }
  profile.Write("AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS\\PELDOR.INI", "[PELDOR]\r\n");
  profile.Write("AppData\\Local\\VirtualStore\\ProgramData\\TarvexSMS\\SUB\\x.txt", "x");

  char old[MAX_PATH * 2] = {};
  GetEnvironmentVariableA("USERPROFILE", old, sizeof old);
  SetEnvironmentVariableA("USERPROFILE", profile.path().c_str());
  ProgramLayout program;
  bool started = program.Start();
  SetEnvironmentVariableA("USERPROFILE", old);
  ASSERT_TRUE(started);
  HWND sheet = FindTopWindow({.pid = program.pid(), .caption = tarvex::kAppCaption}, kOpenMs);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(GetFileAttributesA(store.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((profile.path() + "AppData\\Local\\VirtualStore").c_str()), INVALID_FILE_ATTRIBUTES)
      << "only the program's own copy goes";
  EXPECT_EQ(CloseUnchanged(program, sheet), 0u);
}
}  // namespace
