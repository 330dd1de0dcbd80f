// ModemGetCIDForAPN and ModemDriverUpdateInitStrings: the modem's GPRS
// contexts over AT+CGDCONT on its serial port, and the extra init command in
// the modem's driver settings (the Windows modem class), which Windows sends
// to the modem before each dial.
#include <windows.h>

#include <string>

#include "base/clock.h"
#include "base/modem_share_rules.h"
#include "contracts/wapdial.h"
#include "dlls/wapdial/core/gprs_context.h"
#include "dlls/wapdial/debug_log.h"

using namespace tarvex::gprs;

namespace {
constexpr uint32_t kAnswerLimitMs = 5000;
constexpr uint32_t kProbeLimitMs = 1000;
const char kModemClass[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";
const DWORD kSpeeds[] = {115200, 57600, 38400, 19200, 9600};

// The modem class key of the modem named `name` (its friendly name, or the
// port it is attached to); nullptr when there is none.
HKEY ModemDriverKey(const std::string& name, REGSAM access) {
  HKEY cls = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kModemClass, 0, KEY_READ, &cls) != ERROR_SUCCESS) return nullptr;
  std::string key = tarvex::modemshare::ModemKey(name);
  HKEY found = nullptr;
  for (DWORD i = 0; !found; ++i) {
    char sub[256];
    DWORD subSize = sizeof sub;
    if (RegEnumKeyExA(cls, i, sub, &subSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY modem = nullptr;
    if (RegOpenKeyExA(cls, sub, 0, access, &modem) != ERROR_SUCCESS) continue;
    for (const char* value : {"FriendlyName", "AttachedTo"}) {
      char buf[512] = {};
      DWORD size = sizeof buf - 1, type = 0;
      if (RegQueryValueExA(modem, value, nullptr, &type, (BYTE*)buf, &size) == ERROR_SUCCESS && type == REG_SZ &&
          buf[0] && tarvex::modemshare::ModemKey(buf) == key)
        found = modem;
    }
    if (!found) RegCloseKey(modem);
  }
  RegCloseKey(cls);
  return found;
}

// "COM3" for "COM3:" or for a modem the registry attaches to COM3.
std::string PortOf(const std::string& name) {
  std::string key = tarvex::modemshare::ModemKey(name);
  if (key.rfind("COM", 0) == 0 && key.size() > 3 && key.find_first_not_of("0123456789", 3) == std::string::npos)
    return key;
  HKEY modem = ModemDriverKey(name, KEY_READ);
  if (!modem) return {};
  char buf[64] = {};
  DWORD size = sizeof buf - 1, type = 0;
  std::string port;
  if (RegQueryValueExA(modem, "AttachedTo", nullptr, &type, (BYTE*)buf, &size) == ERROR_SUCCESS && type == REG_SZ)
    port = tarvex::modemshare::ModemKey(buf);
  RegCloseKey(modem);
  return port;
}

class SerialModem {
 public:
  explicit SerialModem(const std::string& port) {
    handle_ = CreateFileA(("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return;
    SetupComm(handle_, 1024, 1024);
    COMMTIMEOUTS t = {};
    t.ReadIntervalTimeout = 100;
    t.ReadTotalTimeoutConstant = 200;
    t.WriteTotalTimeoutConstant = 2000;
    SetCommTimeouts(handle_, &t);
  }
  ~SerialModem() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

  // The first speed at which the modem answers "AT" with OK.
  bool FindSpeed() {
    for (DWORD speed : kSpeeds) {
      DCB dcb = {};
      dcb.DCBlength = sizeof dcb;
      if (!GetCommState(handle_, &dcb)) return false;
      dcb.BaudRate = speed;
      dcb.ByteSize = 8;
      dcb.Parity = NOPARITY;
      dcb.StopBits = ONESTOPBIT;
      SetCommState(handle_, &dcb);
      PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
      if (AnswerOk(Exchange("ATE0\r", kProbeLimitMs))) return true;
    }
    return false;
  }

  // Sends a command and reads until its final result or the bound.
  std::string Exchange(const std::string& command, uint32_t limitMs) {
    DWORD written = 0;
    if (!WriteFile(handle_, command.data(), DWORD(command.size()), &written, nullptr)) return {};
    std::string answer;
    tarvex::Clock& clock = tarvex::GetClock();
    uint64_t deadline = clock.NowMs() + limitMs;
    while (!AnswerComplete(answer) && clock.NowMs() < deadline && answer.size() < 4096) {
      char buf[256];
      DWORD got = 0;
      // a timed-out read is 0 bytes (Wine reports it as ERROR_TIMEOUT)
      if (!ReadFile(handle_, buf, sizeof buf, &got, nullptr) && GetLastError() != ERROR_TIMEOUT) break;
      if (got)
        answer.append(buf, got);
      else
        clock.SleepMs(50);
    }
    return answer;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
}  // namespace

unsigned short ModemGetCIDForAPN(const char* modemName, const char* apn, int create) {
  if (!modemName || !apn || !*apn) return 0;
  std::string port = PortOf(modemName);
  if (port.empty()) {
    tarvex::wapdial::DebugLine(std::string("contexts of ") + modemName + ": no port known");
    return 0;
  }
  SerialModem modem(port);
  if (!modem.Open() || !modem.FindSpeed()) {
    tarvex::wapdial::DebugLine(std::string("contexts of ") + modemName + ": no answer on " + port);
    return 0;
  }
  std::string answer = modem.Exchange("AT+CGDCONT?\r", kAnswerLimitMs);
  if (!AnswerOk(answer)) {
    tarvex::wapdial::DebugLine(std::string("contexts of ") + modemName + ": +CGDCONT? refused");
    return 0;
  }
  auto contexts = ParseContexts(answer);
  unsigned cid = CidForApn(contexts, apn);
  if (cid || create != 1) return (unsigned short)cid;
  cid = FreeCid(contexts);
  std::string define = DefineCommand(cid, apn);
  bool defined = !define.empty() && AnswerOk(modem.Exchange(define, kAnswerLimitMs));
  tarvex::wapdial::DebugLine(std::string("define context ") + std::to_string(cid) + " for " + apn + " on " +
                             modemName + (defined ? ": ok" : ": failed"));
  return defined ? (unsigned short)cid : 0;
}

int ModemDriverUpdateInitStrings(const char* modemName, const char* apn) {
  if (!modemName || !apn) return 0;
  // the context the modem has for the APN keeps its id; else the default one
  unsigned cid = ModemGetCIDForAPN(modemName, apn, 0);
  std::string command = DefineCommand(cid ? cid : 1, apn);
  if (command.empty()) return 0;
  command.pop_back();  // the driver adds its own carriage return
  HKEY modem = ModemDriverKey(modemName, KEY_READ | KEY_SET_VALUE);
  if (!modem) return 0;
  char old[512] = {};
  DWORD size = sizeof old - 1, type = 0;
  bool same = RegQueryValueExA(modem, "UserInit", nullptr, &type, (BYTE*)old, &size) == ERROR_SUCCESS &&
              type == REG_SZ && command == old;
  bool written = !same && RegSetValueExA(modem, "UserInit", 0, REG_SZ, (const BYTE*)command.c_str(),
                                         DWORD(command.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(modem);
  return written ? 1 : 0;
}
