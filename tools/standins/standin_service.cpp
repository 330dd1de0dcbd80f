// Test fixture standing in for a service of the gateway (built as the gateway
// service and as the MMSC service): registers, publishes its status block,
// obeys the stop control and the stop request byte, and takes commands from
// a file a test drops beside it (see README.md).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "base/modem_share_rules.h"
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

// Modems this service holds the way the gateway does (contracts/wapdial.h):
// it owns the modem's mutex, and with `yield` gives it up as soon as the
// request event says someone waits.
struct HeldModem {
  HANDLE mutex = nullptr;
  HANDLE request = nullptr;
  bool yield = false;
};
std::map<std::string, HeldModem> g_modems;  // by modem key

HANDLE SharedObject(bool mutex, const std::string& name) {
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES sa = {sizeof sa, &sd, FALSE};
  for (const char* ns : {"Global\\", "Local\\"}) {
    std::string full = ns + name;
    HANDLE h = mutex ? CreateMutexA(&sa, FALSE, full.c_str()) : CreateEventA(&sa, TRUE, FALSE, full.c_str());
    if (h) return h;
  }
  return nullptr;
}

void HoldModem(const std::string& name, bool yield) {
  std::string key = tarvex::modemshare::ModemKey(name);
  if (key.empty() || g_modems.count(key)) return;
  HeldModem m;
  m.mutex = SharedObject(true, tarvex::modemshare::LockObjectName(key));
  m.request = SharedObject(false, tarvex::modemshare::RequestObjectName(key));
  DWORD r = m.mutex ? WaitForSingleObject(m.mutex, 0) : WAIT_FAILED;
  if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) {
    Log("modem busy " + key);
    if (m.mutex) CloseHandle(m.mutex);
    if (m.request) CloseHandle(m.request);
    return;
  }
  m.yield = yield;
  g_modems[key] = m;
  Log("modem held " + key);
}

void ReleaseModem(const std::string& key, const char* why) {
  auto it = g_modems.find(key);
  if (it == g_modems.end()) return;
  ReleaseMutex(it->second.mutex);
  CloseHandle(it->second.mutex);
  if (it->second.request) CloseHandle(it->second.request);
  g_modems.erase(it);
  Log(std::string(why) + " " + key);
}

// A waiting configuration program gets a yielding modem at once.
void WatchRequests() {
  for (auto it = g_modems.begin(); it != g_modems.end();) {
    auto next = std::next(it);
    if (it->second.request && WaitForSingleObject(it->second.request, 0) == WAIT_OBJECT_0) {
      if (it->second.yield) ReleaseModem(it->first, "modem handed over");
    }
    it = next;
  }
}

std::string RestOfLine(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  size_t start = rest.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : rest.substr(start);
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
    } else if (verb == "holdmodem" || verb == "yieldmodem") {
      HoldModem(RestOfLine(words), verb == "yieldmodem");
    } else if (verb == "releasemodem") {
      ReleaseModem(tarvex::modemshare::ModemKey(RestOfLine(words)), "modem released");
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
    WatchRequests();
    if (block[0] == 1) {
      Log("stop: request byte");
      Report(SERVICE_STOP_PENDING);
      break;
    }
  }
  while (!g_modems.empty()) ReleaseModem(g_modems.begin()->first, "modem released");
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
