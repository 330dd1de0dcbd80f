#include "modem/modem_port.h"

#include <winsock2.h>

#include <cstring>
#include <vector>

#include "base/caption.h"
#include "base/clock.h"
#include "win/config.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "modem/at_answer.h"
#include "modem/device_name.h"
#include "modem/overlapped_io.h"
#include "modem/tapi_seam.h"

namespace tarvex::modem {
namespace {
constexpr DWORD kQueueSize = 1024;
constexpr uint64_t kWriteWaitMs = 30000;
constexpr uint64_t kSocketByteWaitMs = 60000;
// A peer that has not taken one byte in this many 60 s windows is not reading.
constexpr int kSocketByteWindows = 3;
constexpr int kSimpleReaderAttempts = 3;
constexpr uint64_t kLineEventWaitMs = 60000;
constexpr uint32_t kRecoveryPauseMs = 15000;
constexpr DWORD kVarStringSize = 2048;
constexpr DWORD kRegBuffer = 500;

bool g_socketMode = false;
IpModemOpener g_ipOpener = nullptr;

void ErrorBox(const std::string& text) { AppMessageBox(nullptr, text, MB_OK | MB_ICONERROR | MB_SETFOREGROUND); }
void PlainBox(const std::string& text) { AppMessageBox(nullptr, text, MB_OK); }

std::string SystemText(DWORD error) {
  char buf[kMessageMax + 1] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buf,
                           sizeof buf, nullptr);
  return std::string(buf, n < sizeof buf ? n : 0);
}

bool IsSocket(HANDLE h) {
  sockaddr_storage addr;
  int len = sizeof addr;
  return getsockname((SOCKET)h, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
}

HANDLE CreatePort(const std::string& name) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                     nullptr);
}

// Opens a serial port by its name, then by its "\\.\" form; shows the access
// message when both fail.
HANDLE OpenPort(const std::string& name) {
  HANDLE h = CreatePort(name);
  if (h == INVALID_HANDLE_VALUE) {
    std::string device = DevicePathName(name);
    if (!device.empty()) h = CreatePort(device);
  }
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    ErrorBox(AccessMessage(name, e, SystemText(e)));
  }
  return h;
}

bool ApplyTimeouts(HANDLE h, DWORD writeConstant) {
  COMMTIMEOUTS t = {};
  t.ReadIntervalTimeout = 200;
  t.ReadTotalTimeoutMultiplier = 0;
  t.ReadTotalTimeoutConstant = 1000;
  t.WriteTotalTimeoutMultiplier = 0;
  t.WriteTotalTimeoutConstant = writeConstant;
  return SetCommTimeouts(h, &t) != FALSE;
}

bool TryFirstSpeeds(HANDLE h) {
  for (uint32_t rate : SpeedList())
    if (InitAtSpeed(h, rate)) return true;
  return false;
}

HANDLE OpenDirect(const std::string& name) {
  for (bool retried = false;;) {
    std::string saved = SavedPortName(name);
    HANDLE h = OpenPort(name);
    if (h == INVALID_HANDLE_VALUE) return h;
    if (!SetupComm(h, kQueueSize, kQueueSize)) {
      PlainBox("SetupComm Failed");
      return h;
    }
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
      PlainBox("GetCommState Failed");
      return h;
    }
    ApplyTimeouts(h, 2000);
    if (TryFirstSpeeds(h)) return h;
    CloseHandle(h);
    if (saved.empty() || retried || !RecoverModemPort(saved)) return INVALID_HANDLE_VALUE;
    retried = true;
  }
}

std::string VarString(const std::vector<char>& buf, size_t max) {
  const auto* vs = reinterpret_cast<const VARSTRING*>(buf.data());
  size_t off = vs->dwStringOffset, len = vs->dwStringSize;
  if (off > buf.size() || len > buf.size() - off) return {};
  std::string s(buf.data() + off, len);
  s.resize(strnlen(s.c_str(), s.size()));
  return Truncate(s, max);
}

HANDLE OpenTapi(const std::string& name, HLINEAPP* app, HLINE* line) {
  const TapiCalls& tapi = Tapi();
  for (bool retried = false;;) {
    std::string saved;
    LINEINITIALIZEEXPARAMS params = {};
    // The structure's own size: on x64 it is larger than the 24 bytes of a
    // 32-bit build, and TAPI refuses a smaller one.
    params.dwTotalSize = sizeof params;
    params.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
    DWORD devices = 0;  // Wine's TAPI does not write it
    DWORD version = kTapiHighVersion;
    LONG r = tapi.initializeEx(app, GetModuleHandleA(nullptr), nullptr, kAppCaption, &devices, &version, &params);
    if (r != 0) {
      *app = 0;
      ErrorBox("Unable to initialize TAPI:  Error " + HexCode((uint32_t)r) + " from lineInitialize");
      return INVALID_HANDLE_VALUE;
    }
    FindModemPort(name, &saved);
    // The "Unable to initialize modem" boxes only when no recovery follows.
    auto modemBox = [&](LONG code, const char* call) {
      if (saved.empty() || retried)
        ErrorBox("Unable to initialize modem:  Error " + HexCode((uint32_t)code) + " from " + call);
    };
    std::vector<char> caps;
    for (DWORD dev = 0; dev < devices; ++dev) {
      DWORD negotiated = 0;
      LINEEXTENSIONID ext = {};
      if (tapi.negotiateApiVersion(*app, dev, kTapiLowVersion, kTapiHighVersion, &negotiated, &ext) != 0) continue;
      if (!ReadDevCaps(*app, dev, negotiated, &caps)) continue;
      if (!SupportsDataModem(caps) || !EqualsNoCase(LineName(caps), name)) continue;
      r = tapi.open(*app, dev, line, negotiated, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr);
      if (r != 0) {
        *line = 0;
        modemBox(r, "lineOpen");
        continue;
      }
      std::vector<char> id(kVarStringSize, 0);
      auto* vs = reinterpret_cast<VARSTRING*>(id.data());
      vs->dwTotalSize = kVarStringSize;
      if (tapi.getId(*line, 0, 0, LINECALLSELECT_LINE, vs, "comm/datamodem/portname") == 0)
        saved = VarString(id, kPortNameMax);
      if (saved.empty()) FindModemPort(name, &saved);

      LINECALLPARAMS call = {};
      call.dwTotalSize = sizeof call;
      call.dwBearerMode = LINEBEARERMODE_PASSTHROUGH;
      call.dwMediaMode = LINEMEDIAMODE_DATAMODEM;
      HCALL hcall = 0;
      r = tapi.makeCall(*line, &hcall, nullptr, 0, &call);
      if (r < 0) {
        modemBox(r, "lineMakeCall");
        tapi.close(*line);
        *line = 0;
        continue;
      }
      // The reply to the call request; the message itself is not needed.
      WaitSignalled(params.Handles.hEvent, kLineEventWaitMs);
      std::fill(id.begin(), id.end(), 0);
      vs->dwTotalSize = kVarStringSize;
      r = tapi.getId(0, 0, hcall, LINECALLSELECT_CALL, vs, "comm/datamodem");
      if (r == 0 && vs->dwStringOffset <= kVarStringSize - sizeof(HANDLE) && vs->dwStringSize >= sizeof(HANDLE)) {
        HANDLE modem = nullptr;
        memcpy(&modem, id.data() + vs->dwStringOffset, sizeof modem);
        return modem;
      }
      modemBox(r, "lineGetID");
      tapi.close(*line);
      *line = 0;
    }
    tapi.shutdown(*app);
    *app = 0;
    if (saved.empty() || retried || !RecoverModemPort(saved)) return INVALID_HANDLE_VALUE;
    retried = true;
  }
}

bool ReadValue(HKEY key, const char* name, std::string* out) {
  char buf[kRegBuffer] = {};
  DWORD size = sizeof buf - 1, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  *out = std::string(buf, strnlen(buf, size));
  return true;
}

std::vector<std::string> SubKeys(HKEY key) {
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[kRegBuffer];
    DWORD len = sizeof name;
    LONG r = RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r == ERROR_SUCCESS) names.emplace_back(name, len);
    else if (r != ERROR_MORE_DATA) break;
  }
  return names;
}

bool FindInClass(HKEY classKey, const std::string& friendlyName, std::string* port) {
  for (const std::string& sub : SubKeys(classKey)) {
    HKEY modem;
    if (RegOpenKeyExA(classKey, sub.c_str(), 0, KEY_READ, &modem) != ERROR_SUCCESS) continue;
    std::string name, attached;
    bool found = ReadValue(modem, "FriendlyName", &name) && EqualsNoCase(name, friendlyName) &&
                 ReadValue(modem, "AttachedTo", &attached) && !attached.empty();
    RegCloseKey(modem);
    if (found) {
      *port = Truncate(attached, kPortNameMax);
      return true;
    }
  }
  return false;
}
}  // namespace

void SetSocketMode() { g_socketMode = true; }
bool SocketMode() { return g_socketMode; }
void SetIpModemOpener(IpModemOpener opener) { g_ipOpener = opener; }

HANDLE OpenModem(const std::string& deviceName, HLINEAPP* app, HLINE* line) {
  *app = 0;
  *line = 0;
  switch (FormOf(deviceName)) {
    case DeviceForm::IpModem:
      return g_ipOpener ? g_ipOpener(deviceName) : INVALID_HANDLE_VALUE;
    case DeviceForm::Direct:
      return OpenDirect(deviceName);
    case DeviceForm::Tapi:
      break;
  }
  return OpenTapi(deviceName, app, line);
}

void CloseModem(HANDLE modem) {
  if (modem == INVALID_HANDLE_VALUE || !modem) return;
  if (g_socketMode && IsSocket(modem))
    closesocket((SOCKET)modem);
  else
    CloseHandle(modem);
}

bool SendCommand(HANDLE modem, std::string_view bytes) {
  DWORD moved = 0;
  if (g_socketMode && IsSocket(modem)) {
    // Byte by byte: a telnet peer may take only part of a write.
    for (char c : bytes) {
      int windows = 0;
      for (moved = 0; moved == 0; ++windows) {
        if (windows == kSocketByteWindows) return false;
        if (WriteOverlapped(modem, &c, 1, kSocketByteWaitMs, &moved) == IoResult::Failed) return false;
      }
    }
    return true;
  }
  // A write cut short by its time-out still counts as sent.
  return WriteOverlapped(modem, bytes.data(), (DWORD)bytes.size(), kWriteWaitMs, &moved) == IoResult::Done;
}

DWORD ReadResponse(HANDLE modem, char* buf, DWORD size, unsigned seconds) {
  if (size == 0) return 0;
  memset(buf, 0, size);
  uint64_t waitMs = uint64_t(seconds) * 1000;
  if (App().oldModemHandler) {
    for (int attempt = 0; attempt < kSimpleReaderAttempts; ++attempt) {
      DWORD n = 0;
      if (ReadOverlapped(modem, buf, size - 1, waitMs, &n) == IoResult::Failed) return 0;
      if (n > 0) {
        buf[n] = '\0';
        return n;
      }
    }
    return 0;
  }
  Clock& clock = GetClock();
  uint64_t start = clock.NowMs() / 1000;
  DWORD total = 0;
  while (clock.NowMs() / 1000 - start <= seconds && total < size - 1) {
    DWORD n = 0;
    if (ReadOverlapped(modem, buf + total, size - 1 - total, waitMs, &n) == IoResult::Failed) return 0;
    total += n;
    buf[total] = '\0';
    if (EndsResponse(std::string_view(buf, total))) break;
  }
  return total;
}

std::string HandleChannel::Read(unsigned seconds) {
  char buf[kResponseBufferSize];
  DWORD n = ReadResponse(modem_, buf, sizeof buf, seconds);
  return std::string(buf, n);
}

void HandleChannel::Pause(uint32_t ms) { GetClock().SleepMs(ms); }

bool InitAtSpeed(HANDLE modem, uint32_t rate) {
  DCB dcb = {};
  dcb.DCBlength = sizeof dcb;
  GetCommState(modem, &dcb);
  if (!BuildCommDCBA(DcbText(rate).c_str(), &dcb)) return false;
  SetCommState(modem, &dcb);
  HandleChannel channel(modem);
  if (!AnswersAtThisSpeed(channel)) return false;
  AppMessageBox(nullptr, StrFormat("Initialised modem at %u bps", (unsigned)rate), MB_OK | MB_ICONINFORMATION);
  return true;
}

bool RecoverModemPort(const std::string& portName) {
  std::string port = RecoveryPortName(portName);
  bool answered = false;
  for (bool reset = false;;) {
    HANDLE h = OpenPort(port);
    if (h == INVALID_HANDLE_VALUE) return answered;
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!SetupComm(h, kQueueSize, kQueueSize) || !GetCommState(h, &dcb)) {
      CloseHandle(h);
      return answered;
    }
    ApplyTimeouts(h, 2000);
    HandleChannel channel(h);
    bool ok = false;
    for (const SearchStep& step : RecoverySearch()) {
      if (step.hangUp) {
        HangUp(channel);
      } else if (InitAtSpeed(h, step.rate)) {
        ok = true;
        break;
      }
    }
    answered = answered || ok;
    if (ok && !reset) {
      reset = true;
      if (ResetModem(channel)) {
        CloseHandle(h);
        GetClock().SleepMs(kRecoveryPauseMs);
        continue;
      }
    }
    CloseHandle(h);
    return answered;
  }
}

bool SetTestTimeouts(HANDLE modem) { return ApplyTimeouts(modem, 15000); }

DWORD DrainInput(HANDLE modem) {
  char buf[1024];
  DWORD n = 0;
  ReadOverlapped(modem, buf, sizeof buf, 100, &n);
  return n;
}

bool FindModemPort(const std::string& friendlyName, std::string* portName) {
  HKEY classes;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Class", 0, KEY_READ, &classes) !=
      ERROR_SUCCESS)
    return false;
  bool found = false;
  for (const std::string& sub : SubKeys(classes)) {
    HKEY cls;
    if (RegOpenKeyExA(classes, sub.c_str(), 0, KEY_READ, &cls) != ERROR_SUCCESS) continue;
    std::string name;
    if (ReadValue(cls, "Class", &name) && EqualsNoCase(name, "Modem")) found = FindInClass(cls, friendlyName, portName);
    RegCloseKey(cls);
    if (found) break;
  }
  RegCloseKey(classes);
  return found;
}
}  // namespace tarvex::modem
