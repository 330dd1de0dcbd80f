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
#include "tests/support/window_finder.h"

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
  return FindProcessWindow(program.pid(), tarvex::kAppCaption, nullptr, kOpenMs);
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
      {{}, {"Service", "Modems", "Debug"}},
      {{"MMSCCORE.DLL"}, {"Service", "Modems", "MMSC", "Debug"}},
      {{"MMSCCORE.DLL", "fixtures\\full\\SMPPLINK.DLL"}, {"Service", "SMSC", "MMSC", "Debug"}},
      {{"fixtures\\partial\\SMPPLINK.DLL"}, {"Service", "Modems", "Debug"}},
      {{"TLSLINK.DLL"}, {"Service", "Modems", "SSL/TLS", "Debug"}},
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

  HWND second = FindSheetOtherThan(program.pid(), kOpenMs);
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

TEST(ProgramSheet, AnEqualOrEarlierTriggerChangesNothing) {
  ProgramLayout program;
  WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", "20261212100005");
  HWND sheet = StartSheet(program);
  ASSERT_NE(sheet, nullptr);
  for (const char* stamp : {"20261212100005", "20261212100004", ""}) {
    WriteIni(program.Ini(), "ConfigurationUpdateTriggerRestart", stamp);
    EXPECT_EQ(program.WaitExit(2000), DWORD(STILL_ACTIVE)) << "trigger \"" << stamp << "\"";
  }
  EXPECT_EQ(FindSheetOtherThan(program.pid(), 0), nullptr);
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
    box = FindProcessWindow(program.pid(), tarvex::kAppCaption, "#32770", 0);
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
  HWND sheet = FindProcessWindow(program.pid(), tarvex::kAppCaption, nullptr, kOpenMs);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(GetFileAttributesA(store.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((profile.path() + "AppData\\Local\\VirtualStore").c_str()), INVALID_FILE_ATTRIBUTES)
      << "only the program's own copy goes";
  EXPECT_EQ(CloseUnchanged(program, sheet), 0u);
}
}  // namespace
