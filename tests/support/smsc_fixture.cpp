#include "tests/support/smsc_fixture.h"

#include "app/startup.h"
#include "win/config.h"
#include "win/ini.h"

namespace tarvex::test {
void PrepareOnce() {
  static bool done = false;
  if (done) return;
  done = PrepareProcess();
}

void WriteIni(const std::string& content) {
  HANDLE h = CreateFileA(App().iniPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, content.data(), (DWORD)content.size(), &put, nullptr);
  CloseHandle(h);
}

std::string IniValue(const std::string& section, const std::string& key) {
  return IniRead(App().iniPath, section.c_str(), key.c_str(), "", 32768);
}

bool IniHasKey(const std::string& section, const std::string& key) {
  return IniRead(App().iniPath, section.c_str(), key.c_str(), "\x01absent", 32768) != "\x01absent";
}

std::vector<std::string> IniSections() { return IniSectionNames(App().iniPath); }

std::vector<std::string> IniKeys(const std::string& section) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : IniReadSection(App().iniPath, section.c_str())) keys.push_back(k);
  return keys;
}

std::vector<std::string> ListItems(HWND dlg, int id) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dlg, id);
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    // Wide, then converted: Wine 8's ANSI LB_GETTEXT never returns for
    // items of some hundred characters (seen with 928).
    LRESULT len = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0);
    std::wstring w((size_t)len + 1, L'\0');
    len = SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)w.data());
    w.resize(len > 0 ? (size_t)len : 0);
    int bytes = WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
    std::string s((size_t)bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), (int)w.size(), s.data(), bytes, nullptr, nullptr);
    out.push_back(s);
  }
  return out;
}
}  // namespace tarvex::test

#include "tests/support/services.h"
#include "tests/support/test_env.h"

namespace tarvex::test {
RunningGateway::RunningGateway() {
  RemoveRegistration("TarvexSMS");
  running = Register("TarvexSMS", ProgramDirForTests() + "PELDORNT.EXE") && StartNow("TarvexSMS") &&
            WaitForState("TarvexSMS", SERVICE_RUNNING);
}
RunningGateway::~RunningGateway() { RemoveRegistration("TarvexSMS"); }
}  // namespace tarvex::test
