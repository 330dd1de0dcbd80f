// The installer as an administrator runs it: silently into a Windows
// installation that has never seen the program, then the program started
// from where it was installed, then the silent uninstall.
// Run by scripts/installer_test.sh in a Wine prefix of its own (the install
// writes to Program Files and the data directory, which would change where
// every other test's program keeps its data). TARVEX_INSTALLER names the
// installer, TARVEX_SHIPPED_DLLS (compile time) the in-house DLLs it carries.
#include <windows.h>
#include <objbase.h>
#include <prsht.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "base/caption.h"
#include "tests/support/program_run.h"
#include "tests/support/real_program.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "tests/support/window_query.h"

namespace {
using namespace tarvex::test;

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TarvexSMS";
constexpr const char* kShortcut = "Tarvex SMS-MMS Gateway Configuration.lnk";
constexpr DWORD kStepMs = 120000;

std::string Folder(int csidl) {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return std::string(path) + "\\";
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string data;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) data.append(buf, got);
  CloseHandle(h);
  return data;
}

void WriteAll(const std::string& path, const std::string& data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD put = 0;
  WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
  CloseHandle(h);
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") names.insert(n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

// The value of the uninstall entry, or "<missing>".
std::string UninstallValue(const char* name) {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return "<missing>";
  return value;
}

bool UninstallKeyExists() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Where a shortcut points, read through the shell as Explorer would.
std::string ShortcutTarget(const std::string& lnk) {
  std::string target = "<unreadable>";
  IShellLinkA* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link)))
    return target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
    std::wstring wide(lnk.begin(), lnk.end());
    char path[MAX_PATH] = {};
    if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
      target = path;
    file->Release();
  }
  link->Release();
  return target;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
  return s;
}

std::set<std::string> ShippedFiles() {
  std::set<std::string> files = {"TARVEXCFG.EXE", "tarvexsms.pdf", "Uninstall.exe"};
  std::stringstream dlls(TARVEX_SHIPPED_DLLS);
  for (std::string name; std::getline(dlls, name, ',');) files.insert(name);
  return files;
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    char installer[MAX_PATH * 2] = {};
    GetEnvironmentVariableA("TARVEX_INSTALLER", installer, sizeof installer);
    installer_ = installer;
    programDir_ = Folder(CSIDL_PROGRAM_FILES) + "TarvexSMS\\";
    dataDir_ = Folder(CSIDL_COMMON_APPDATA) + "TarvexSMS\\";
    shortcut_ = Folder(CSIDL_COMMON_PROGRAMS) + kShortcut;
  }
  void TearDown() override { CoUninitialize(); }

  // The program as the Start menu starts it; its sheet, or nullptr.
  HWND StartInstalledProgram(PROCESS_INFORMATION& pi) {
    std::string cmd = "\"" + programDir_ + "TARVEXCFG.EXE\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    return FindTopWindow({.pid = pi.dwProcessId, .caption = tarvex::kAppCaption}, 30000);
  }

  // The uninstaller runs a copy of itself from the temporary directory and
  // returns at once: the uninstall is over when the program folder has gone.
  bool WaitForProgramFolderToGo() {
    for (DWORD waited = 0; waited < kStepMs; waited += 250) {
      if (!Exists(programDir_)) return true;
      Sleep(250);
    }
    return false;
  }

  // A silent install, then a silent uninstall with these arguments, waited for.
  void InstallAndUninstall(const std::string& uninstallArguments) {
    ProgramRun install = RunProgram(installer_, "/S", {.timeoutMs = kStepMs});
    ASSERT_TRUE(install.exited && install.exitCode == 0) << "the silent install failed";
    ASSERT_TRUE(Exists(programDir_ + "TARVEXCFG.EXE"));
    ProgramRun uninstall = RunProgram(programDir_ + "Uninstall.exe", uninstallArguments, {.timeoutMs = kStepMs});
    ASSERT_TRUE(uninstall.exited);
    ASSERT_TRUE(WaitForProgramFolderToGo());
  }

  std::string installer_, programDir_, dataDir_, shortcut_;
};

constexpr const char* kGatewayService = "TarvexSMS";

bool GatewayServiceRegistered() {
  SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!scm) return false;
  SC_HANDLE svc = OpenServiceA(scm, kGatewayService, SERVICE_QUERY_STATUS);
  if (svc) CloseServiceHandle(svc);
  CloseServiceHandle(scm);
  return svc != nullptr;
}

// A stopped gateway service as the configuration program registers it.
bool RegisterGatewayService(const std::string& exe) {
  SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!scm) return false;
  std::string command = "\"" + exe + "\"";
  SC_HANDLE svc = CreateServiceA(scm, kGatewayService, "Tarvex SMS/MMS Gateway", SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                 command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (svc) CloseServiceHandle(svc);
  CloseServiceHandle(scm);
  return svc != nullptr;
}

TEST_F(Installer, InstallsSilentlyRunsFromProgramFilesAndUninstallsKeepingTheData) {
  ASSERT_FALSE(installer_.empty()) << "TARVEX_INSTALLER is not set";
  ASSERT_TRUE(Exists(installer_)) << installer_;
  ASSERT_FALSE(Exists(programDir_)) << "the prefix should have no earlier installation";
  ASSERT_FALSE(UninstallKeyExists());
  ASSERT_FALSE(Exists(shortcut_));

  // An administrator's settings from before: the installer must not touch them.
  CreateDirectoryA(dataDir_.c_str(), nullptr);
  CreateDirectoryA((dataDir_ + "LOGS").c_str(), nullptr);
  const std::string ini = "[PELDOR]\r\nStatusDialogEnabled=Yes\r\nAlertEMailQueueSize=250\r\n";
  const std::string log = "gateway log line\r\n";
  WriteAll(dataDir_ + "PELDOR.INI", ini);
  WriteAll(dataDir_ + "LOGS\\gateway.log", log);

  ProgramRun install = RunProgram(installer_, "/S", {.timeoutMs = kStepMs});
  ASSERT_TRUE(install.exited) << "the silent install did not end";
  EXPECT_EQ(install.exitCode, 0u);
  EXPECT_TRUE(install.boxes.empty()) << install.boxes.front();

  // The program, the in-house DLLs, the guide and the uninstaller, nothing else:
  // no stand-in service and no test program.
  EXPECT_EQ(Listing(programDir_), ShippedFiles());
  for (const std::string& f : ShippedFiles()) {
    if (f == "Uninstall.exe" || f == "tarvexsms.pdf") continue;
    EXPECT_EQ(ReadAll(programDir_ + f), ReadAll(OriginBinDir() + f)) << f << " is not the build's";
  }
  EXPECT_EQ(ReadAll(programDir_ + "tarvexsms.pdf").substr(0, 5), "%PDF-");

  EXPECT_EQ(UninstallValue("DisplayName"), "Tarvex SMS/MMS Gateway");
  EXPECT_EQ(UninstallValue("DisplayVersion"), "2012.11.30");
  EXPECT_EQ(UninstallValue("Publisher"), "Tarvex");
  EXPECT_EQ(Lower(UninstallValue("InstallLocation") + "\\"), Lower(programDir_));
  EXPECT_EQ(Lower(UninstallValue("UninstallString")), Lower("\"" + programDir_ + "Uninstall.exe\""));
  EXPECT_EQ(Lower(ShortcutTarget(shortcut_)), Lower(programDir_ + "TARVEXCFG.EXE"));

  EXPECT_EQ(ReadAll(dataDir_ + "PELDOR.INI"), ini);
  EXPECT_EQ(ReadAll(dataDir_ + "LOGS\\gateway.log"), log);

  // Started from Program Files, with the guide beside it: the sheet has its Help button.
  PROCESS_INFORMATION pi = {};
  HWND sheet = StartInstalledProgram(pi);
  ASSERT_NE(pi.hProcess, nullptr) << "the installed program did not start";
  if (sheet == nullptr) {
    TerminateProcess(pi.hProcess, 1);
    FAIL() << "the installed program showed no sheet";
  }
  HWND help = GetDlgItem(sheet, IDHELP);
  EXPECT_TRUE(help != nullptr && IsWindowVisible(help)) << "no Help button";
  PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(code, 0u);

  std::string uninstaller = programDir_ + "Uninstall.exe";
  ProgramRun uninstall = RunProgram(uninstaller, "/S", {.timeoutMs = kStepMs});
  ASSERT_TRUE(uninstall.exited);
  ASSERT_TRUE(WaitForProgramFolderToGo()) << "left in the program folder: " << Listing(programDir_).size()
                                          << " files";
  EXPECT_FALSE(UninstallKeyExists());
  EXPECT_FALSE(Exists(shortcut_));
  EXPECT_EQ(ReadAll(dataDir_ + "PELDOR.INI"), ini);
  EXPECT_EQ(ReadAll(dataDir_ + "LOGS\\gateway.log"), log);
}
// On a computer without a data directory the installer makes one with an
// empty PELDOR.INI, so the program keeps its settings there and not in
// Program Files. A registered gateway service survives a silent uninstall
// unless the command line asks for its removal.
TEST_F(Installer, CreatesTheDataDirectoryAndRemovesTheServiceOnlyWhenAsked) {
  RemoveTree(dataDir_);
  ASSERT_FALSE(Exists(dataDir_));
  ASSERT_FALSE(Exists(programDir_)) << "the prefix should have no earlier installation";
  ASSERT_FALSE(GatewayServiceRegistered()) << "the prefix should have no gateway service";
  ASSERT_TRUE(RegisterGatewayService(programDir_ + "PELDORNT.EXE"));

  ASSERT_NO_FATAL_FAILURE(InstallAndUninstall("/S"));
  EXPECT_EQ(ReadAll(dataDir_ + "PELDOR.INI"), "") << "an empty PELDOR.INI in the new data directory";
  EXPECT_TRUE(GatewayServiceRegistered()) << "a silent uninstall without the switch removed the service";

  ASSERT_NO_FATAL_FAILURE(InstallAndUninstall("/S /REMOVESMSSERVICE"));
  bool gone = false;
  for (int i = 0; i < 40 && !(gone = !GatewayServiceRegistered()); ++i) Sleep(250);
  EXPECT_TRUE(gone) << "/REMOVESMSSERVICE left the gateway service registered";
  EXPECT_EQ(ReadAll(dataDir_ + "PELDOR.INI"), "");
}
// An older installation kept its data beside the program: installing over it
// must not start a new, empty data directory that would take its place, and
// removing the program leaves that data where it is.
TEST_F(Installer, KeepsUsingDataBesideTheProgram) {
  RemoveTree(dataDir_);
  ASSERT_FALSE(Exists(programDir_)) << "the prefix should have no earlier installation";
  CreateDirectoryA(programDir_.c_str(), nullptr);
  const std::string ini = "[PELDOR]\r\nModem1=SMPP - smsc.example:2775\r\n";
  WriteAll(programDir_ + "PELDOR.INI", ini);

  ProgramRun install = RunProgram(installer_, "/S", {.timeoutMs = kStepMs});
  ASSERT_TRUE(install.exited && install.exitCode == 0) << "the silent install failed";
  EXPECT_FALSE(Exists(dataDir_)) << "a data directory would hide the settings beside the program";
  EXPECT_EQ(ReadAll(programDir_ + "PELDOR.INI"), ini);

  ProgramRun uninstall = RunProgram(programDir_ + "Uninstall.exe", "/S", {.timeoutMs = kStepMs});
  ASSERT_TRUE(uninstall.exited);
  // The folder stays, so the end of the uninstall is its last step: the entry goes.
  bool done = false;
  for (DWORD waited = 0; waited < kStepMs && !(done = !UninstallKeyExists()); waited += 250) Sleep(250);
  ASSERT_TRUE(done) << "the uninstall did not remove its entry";
  EXPECT_EQ(Listing(programDir_), std::set<std::string>{"PELDOR.INI"});
  EXPECT_EQ(ReadAll(programDir_ + "PELDOR.INI"), ini);
  RemoveTree(programDir_);
}
}  // namespace
