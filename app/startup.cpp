#include "app/startup.h"

#include <winsock2.h>
#include <windows.h>

#include "contracts/bindings.h"
#include "contracts/userstore.h"
#include "win/config.h"
#include "win/msgbox.h"

namespace tarvex {
namespace {
bool StartSockets() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 0), &data) == 0) return true;
  return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

// Creates the file empty when it is missing; a failure is ignored.
void EnsureFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}
}  // namespace

bool PrepareProcess() {
  if (!StartSockets()) {
    AppMessageBox(nullptr, "Error initializing Winsock (Windows sockets)", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return false;
  }
  AppState& app = App();
  std::string dataDir = ProgramDataDir();
  app.iniPath = dataDir + "PELDOR.INI";
  if (!FileExists(app.iniPath)) EnsureFile(app.iniPath);
  SMSIniSetFilename(app.iniPath.c_str());
  app.mmscIniPath = dataDir + "MMSC.INI";
  if (!FileExists(app.mmscIniPath)) EnsureFile(app.mmscIniPath);
  MMSCIniSetFilename(app.mmscIniPath.c_str());

  app.helpPath = ProgramDir() + "tarvexsms.pdf";
  app.helpAvailable = FileExists(app.helpPath);

  Libraries& libs = Libs();
  Bind(libs.mmsc);
  Bind(libs.smpp);
  Bind(libs.ucp);
  Bind(libs.cimd);
  if (Bind(libs.tls) && libs.tls.InitLib() != 0) {
    app.sslAvailable = true;
    app.serverCert = libs.tls.ServerCertExists() != 0;
  }
  return true;
}

void ReleaseProcess() {
  WSACleanup();
  Unbind(Libs().mmsc);
  Unbind(Libs().smpp);
}
}  // namespace tarvex
