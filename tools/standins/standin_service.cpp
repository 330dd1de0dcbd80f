// Test fixture standing in for a service of the gateway (built as the gateway
// service and as the MMSC service): registers, publishes its status block,
// obeys the stop control and the stop request byte, and takes commands from
// a file a test drops beside it (see README.md).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "win/module_path.h"

namespace {
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
SERVICE_STATUS g_status = {};
HANDLE g_stopEvent = nullptr;
volatile LONG g_ignoreStop = 0;
std::string g_base;  // executable path without ".EXE"

void Log(const std::string& line) {
  HANDLE f = CreateFileA((g_base + ".LOG").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\r\n";
  DWORD written = 0;
  WriteFile(f, text.data(), (DWORD)text.size(), &written, nullptr);
  CloseHandle(f);
}

void Report(DWORD state) {
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwCurrentState = state;
  g_status.dwControlsAccepted =
      state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
  g_status.dwWin32ExitCode = NO_ERROR;
  g_status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 3000;
  SetServiceStatus(g_statusHandle, &g_status);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      if (g_ignoreStop) return NO_ERROR;
      Log("stop: control");
      Report(SERVICE_STOP_PENDING);
      SetEvent(g_stopEvent);
      return NO_ERROR;
    case SERVICE_CONTROL_PAUSE:
      Report(SERVICE_PAUSED);
      Log("paused");
      return NO_ERROR;
    case SERVICE_CONTROL_CONTINUE:
      Report(SERVICE_RUNNING);
      Log("continued");
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

// The block is readable and writable by everyone: the configuration program
// runs as an ordinary user.
HANDLE CreateBlock() {
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES sa = {sizeof sa, &sd, FALSE};
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, 4096, "Global\\" STANDIN_BLOCK);
  if (!h) h = CreateFileMappingA(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, 4096, STANDIN_BLOCK);
  return h;
}

void ObeyCommands(unsigned char* block) {
  std::string path = g_base + ".CMD";
  std::ifstream in(path);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "byte") {
      unsigned offset = 0, value = 0;
      if (words >> offset >> value && offset < 4096) block[offset] = (unsigned char)value;
    } else if (verb == "ignorestop") {
      int on = 0;
      if (words >> on) InterlockedExchange(&g_ignoreStop, on ? 1 : 0);
    }
  }
  in.close();
  DeleteFileA(path.c_str());
}

void WINAPI ServiceMain(DWORD, char**) {
  g_statusHandle = RegisterServiceCtrlHandlerExA(STANDIN_SERVICE_NAME, Handler, nullptr);
  if (!g_statusHandle) return;
  Report(SERVICE_START_PENDING);
  g_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE mapping = CreateBlock();
  unsigned char* block = mapping ? (unsigned char*)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
  if (!block) {
    Log("no status block");
    Report(SERVICE_STOPPED);
    return;
  }
  block[0] = 0;
  Report(SERVICE_RUNNING);
  Log("running");
  while (WaitForSingleObject(g_stopEvent, 100) == WAIT_TIMEOUT) {
    ObeyCommands(block);
    if (block[0] == 1) {
      Log("stop: request byte");
      Report(SERVICE_STOP_PENDING);
      break;
    }
  }
  UnmapViewOfFile(block);
  CloseHandle(mapping);
  Log("stopped");
  Report(SERVICE_STOPPED);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  g_base = tarvex::ProgramPath();
  size_t dot = g_base.rfind('.');
  if (dot != std::string::npos) g_base.resize(dot);
  char name[] = STANDIN_SERVICE_NAME;
  SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
