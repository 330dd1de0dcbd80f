// RasLoadListOrComboBox, RasGetUserAndPassword, RasGetModemName,
// WSPRasGetErrorString, and the dial and hang-up under WSPRasDial, over the
// Windows RAS API (rasapi32).
#include <winsock2.h>
#include <windows.h>
#include <ras.h>
#include <raserror.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "contracts/wapdial.h"
#include "dlls/wapdial/core/dialup_rules.h"
#include "dlls/wapdial/dialup.h"

using namespace tarvex::dialup;

namespace {
// A dial that neither connects nor fails within this is hung up.
constexpr uint64_t kDialLimitMs = 120000;
// Bounds WaitGone after every hang-up, both in Dial's cleanup and in HangUp.
constexpr uint64_t kHangUpLimitMs = 5000;
constexpr uint32_t kPollMs = 100;
// Each modem's driver settings are a subkey of this key, and GprsModems walks them.
const char kModemClass[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";

// Uses the two-call RAS pattern: first a guess of four names, then, on ERROR_BUFFER_TOO_SMALL, a
// vector sized from the returned byte count. Only the first element's dwSize is set, as RAS
// expects. Any other failure yields an empty list.
std::vector<std::string> EntryNames() {
  std::vector<RASENTRYNAMEA> names(4);
  DWORD bytes = DWORD(names.size() * sizeof(RASENTRYNAMEA)), count = 0;
  names[0].dwSize = sizeof(RASENTRYNAMEA);
  DWORD r = RasEnumEntriesA(nullptr, nullptr, names.data(), &bytes, &count);
  if (r == ERROR_BUFFER_TOO_SMALL && bytes > 0) {
    names.assign(bytes / sizeof(RASENTRYNAMEA) + 1, decltype(names)::value_type{});
    names[0].dwSize = sizeof(RASENTRYNAMEA);
    bytes = DWORD(names.size() * sizeof(RASENTRYNAMEA));
    r = RasEnumEntriesA(nullptr, nullptr, names.data(), &bytes, &count);
  }
  std::vector<std::string> out;
  if (r != ERROR_SUCCESS) return out;
  for (DWORD i = 0; i < count && i < names.size(); ++i) out.emplace_back(names[i].szEntryName);
  return out;
}

// Whole-name match without case, as entry names are compared by Windows.
bool IsEntry(const std::string& connection) {
  // Enumerates the whole phone book on every call.
  for (const std::string& n : EntryNames())
    if (lstrcmpiA(n.c_str(), connection.c_str()) == 0) return true;
  return false;
}

// Reads at most size-1 bytes into a zeroed buffer, so the result is always NUL-terminated. A
// missing value, a value of another type or one too long for the buffer gives an empty string.
std::string RegString(HKEY key, const char* name) {
  char buf[512] = {};
  DWORD size = sizeof buf - 1, type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buf, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
  return buf;
}

// Every string value of the modem's Init key, and its UserInit.
std::vector<std::string> InitStrings(HKEY modem) {
  // UserInit comes first, then the values under Init in enumeration order; enumeration stops at
  // the first value it cannot read.
  std::vector<std::string> out;
  std::string user = RegString(modem, "UserInit");
  if (!user.empty()) out.push_back(user);
  HKEY init = nullptr;
  if (RegOpenKeyExA(modem, "Init", 0, KEY_READ, &init) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    char name[256], data[512];
    DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
    if (RegEnumValueA(init, i, name, &nameSize, nullptr, &type, (BYTE*)data, &dataSize) != ERROR_SUCCESS) break;
    // strnlen bounds the copy whether or not the stored data carries its own NUL.
    if (type == REG_SZ) out.emplace_back(data, strnlen(data, dataSize));
  }
  RegCloseKey(init);
  return out;
}

// Modems with no FriendlyName and subkeys that cannot be opened are skipped. The rest are kept
// only when IsGprsModem accepts their name and init strings.
std::vector<std::string> GprsModems() {
  std::vector<std::string> out;
  HKEY cls = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kModemClass, 0, KEY_READ, &cls) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    char sub[256];
    DWORD subSize = sizeof sub;
    if (RegEnumKeyExA(cls, i, sub, &subSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY modem = nullptr;
    if (RegOpenKeyExA(cls, sub, 0, KEY_READ, &modem) != ERROR_SUCCESS) continue;
    std::string name = RegString(modem, "FriendlyName");
    if (!name.empty() && IsGprsModem(name, InitStrings(modem))) out.push_back(name);
    RegCloseKey(modem);
  }
  RegCloseKey(cls);
  return out;
}

// A null destination is ignored and a null text copies as empty; lstrcpynA truncates to size-1
// characters and terminates.
void CopyOut(char* out, size_t size, const char* text) {
  if (!out) return;
  lstrcpynA(out, text ? text : "", int(size));
}

// Our own connections, by the name the caller dials them with.
std::mutex g_lock;
// Keyed by the caller's name, which may be a modem line rather than an entry name; guarded by
// g_lock.
std::map<std::string, HRASCONN> g_connections;

// What the dial notifications reported; one dial at a time.
struct DialState {
  // Manual-reset event, created on the first dial and reset before each one; the notifier sets it
  // once a final state arrives.
  HANDLE done = nullptr;
  volatile LONG error = 0;
  volatile LONG connected = 0;
} g_dial;

// The RasDial notifier. An error code wins over the state, a disconnect during the dial counts as
// ERROR_DISCONNECTION, and intermediate states are ignored.
VOID WINAPI OnDialState(HRASCONN, UINT, RASCONNSTATE state, DWORD error, DWORD) {
  if (error) {
    InterlockedExchange(&g_dial.error, LONG(error));
    SetEvent(g_dial.done);
  } else if (state == RASCS_Connected) {
    InterlockedExchange(&g_dial.connected, 1);
    SetEvent(g_dial.done);
  } else if (state == RASCS_Disconnected) {
    InterlockedExchange(&g_dial.error, LONG(ERROR_DISCONNECTION));
    SetEvent(g_dial.done);
  }
}

// Waits, bounded through the clock, until the connection's handle is gone.
void WaitGone(HRASCONN conn) {
  // Polls through the clock rather than sleeping directly, so a test clock shortens the 5 s bound.
  tarvex::Clock& clock = tarvex::GetClock();
  uint64_t deadline = clock.NowMs() + kHangUpLimitMs;
  RASCONNSTATUSA status = {};
  status.dwSize = sizeof status;
  while (RasGetConnectStatusA(conn, &status) != ERROR_INVALID_HANDLE && clock.NowMs() < deadline)
    clock.SleepMs(kPollMs);
}

// The entry that dials a GPRS modem directly: device, dial string, nothing else.
int PrepareModemEntry(const std::string& entry, const std::string& modem, unsigned cid) {
  // Creates or overwrites the phone-book entry with only a modem device, PPP over IP and a dial
  // string derived from cid; returns the RAS code, 0 on success.
  RASENTRYA e = {};
  e.dwSize = sizeof e;
  e.dwfOptions = RASEO_ModemLights;
  e.dwfNetProtocols = RASNP_Ip;
  e.dwFramingProtocol = RASFP_Ppp;
  lstrcpynA(e.szLocalPhoneNumber, GprsDialString(cid).c_str(), sizeof e.szLocalPhoneNumber);
  lstrcpynA(e.szDeviceType, RASDT_Modem, sizeof e.szDeviceType);
  lstrcpynA(e.szDeviceName, modem.c_str(), sizeof e.szDeviceName);
  return int(RasSetEntryPropertiesA(nullptr, entry.c_str(), &e, sizeof e, nullptr, 0));
}
}  // namespace

namespace tarvex::dialup {
// A modem line is dialled through a temporary entry named by GprsEntryName. Anything else is taken
// as a phone-book entry name.
int Dial(const std::string& connection, const std::string& login, const std::string& password, unsigned cid) {
  std::string modem = ModemOfLine(connection);
  std::string entry = modem.empty() ? connection : GprsEntryName(modem);
  if (!modem.empty()) {
    if (int r = PrepareModemEntry(entry, modem, cid)) return r;
  }
  RASDIALPARAMSA params = {};
  params.dwSize = sizeof params;
  lstrcpynA(params.szEntryName, entry.c_str(), sizeof params.szEntryName);
  lstrcpynA(params.szUserName, login.c_str(), sizeof params.szUserName);
  lstrcpynA(params.szPassword, password.c_str(), sizeof params.szPassword);
  if (!g_dial.done) g_dial.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ResetEvent(g_dial.done);
  g_dial.error = 0;
  g_dial.connected = 0;
  HRASCONN conn = nullptr;
  // Notifier type 1 makes RasDialA return at once. The outcome arrives through OnDialState, and
  // conn is filled in even when the call itself fails.
  DWORD r = RasDialA(nullptr, nullptr, &params, 1, (void*)&OnDialState, &conn);
  if (r == ERROR_SUCCESS) {
    tarvex::Clock& clock = GetClock();
    uint64_t deadline = clock.NowMs() + kDialLimitMs;
    while (WaitForSingleObject(g_dial.done, 0) != WAIT_OBJECT_0 && clock.NowMs() < deadline) clock.SleepMs(kPollMs);
    // Success needs both a Connected notification and no error; only then is the handle kept,
    // under the caller's name, for HangUp.
    if (g_dial.connected && !g_dial.error) {
      std::lock_guard<std::mutex> hold(g_lock);
      g_connections[connection] = conn;
      return 0;
    }
    // No final notification before the deadline is reported as ERROR_TIMEOUT.
    r = g_dial.error ? DWORD(g_dial.error) : DWORD(ERROR_TIMEOUT);
  }
  // a failed dial still holds the port until it is hung up
  if (conn) {
    RasHangUpA(conn);
    WaitGone(conn);
  }
  // The temporary modem entry is removed after a failure; on success it stays until HangUp.
  if (!modem.empty()) RasDeleteEntryA(nullptr, entry.c_str());
  return int(r);
}

int HangUp(const std::string& connection) {
  HRASCONN conn = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // A connection found here is removed from the map before hanging up, so a second HangUp no
    // longer finds it there.
    auto it = g_connections.find(connection);
    if (it != g_connections.end()) {
      conn = it->second;
      g_connections.erase(it);
    }
  }
  std::string modem = ModemOfLine(connection);
  std::string entry = modem.empty() ? connection : GprsEntryName(modem);
  if (!conn) {  // dialled by someone else: find it by its entry
    // Looks at up to eight active connections, matched by entry name without case.
    std::vector<RASCONNA> all(8);
    all[0].dwSize = sizeof(RASCONNA);
    DWORD bytes = DWORD(all.size() * sizeof(RASCONNA)), count = 0;
    if (RasEnumConnectionsA(all.data(), &bytes, &count) == ERROR_SUCCESS)
      for (DWORD i = 0; i < count && i < all.size(); ++i)
        if (lstrcmpiA(all[i].szEntryName, entry.c_str()) == 0) conn = all[i].hrasconn;
  }
  int r = 0;
  if (conn) {
    r = int(RasHangUpA(conn));
    WaitGone(conn);
  }
  // The modem entry is deleted even when no connection was found; the result is then 0.
  if (!modem.empty()) RasDeleteEntryA(nullptr, entry.c_str());
  return r;
}
}  // namespace tarvex::dialup

// Phone-book entries come first, then one ModemLine per GPRS modem. The caller picks the add
// message, so the same code fills a list box or a combo box. The count is of messages sent.
int RasLoadListOrComboBox(HWND dialog, int controlId, UINT addStringMessage) {
  int added = 0;
  for (const std::string& name : EntryNames()) {
    SendDlgItemMessageA(dialog, controlId, addStringMessage, 0, (LPARAM)name.c_str());
    ++added;
  }
  for (const std::string& modem : GprsModems()) {
    SendDlgItemMessageA(dialog, controlId, addStringMessage, 0, (LPARAM)ModemLine(modem).c_str());
    ++added;
  }
  return added;
}

int RasGetUserAndPassword(const char* connection, char* user, char* password) {
  // Clears both outputs first, so every failure leaves empty strings. The buffers must hold
  // UNLEN+1 and PWLEN+1 characters.
  CopyOut(user, UNLEN + 1, "");
  CopyOut(password, PWLEN + 1, "");
  // some RAS implementations answer for entries that do not exist
  if (!connection || !IsEntry(connection)) return 0;
  RASDIALPARAMSA params = {};
  params.dwSize = sizeof params;
  lstrcpynA(params.szEntryName, connection, sizeof params.szEntryName);
  BOOL hasPassword = FALSE;
  if (RasGetEntryDialParamsA(nullptr, &params, &hasPassword) != ERROR_SUCCESS) return 0;
  CopyOut(user, UNLEN + 1, params.szUserName);
  // The password is copied only when RAS reports one stored.
  if (hasPassword) CopyOut(password, PWLEN + 1, params.szPassword);
  return 1;
}

int RasGetModemName(const char* connection, char* modemName) {
  CopyOut(modemName, RAS_MaxDeviceName + 1, "");
  if (!connection) return 0;
  std::string modem = ModemOfLine(connection);
  // A modem line is answered from its name alone, without asking RAS.
  if (!modem.empty()) {
    CopyOut(modemName, RAS_MaxDeviceName + 1, modem.c_str());
    return 1;
  }
  if (!IsEntry(connection)) return 0;
  RASENTRYA e = {};
  e.dwSize = sizeof e;
  DWORD size = sizeof e;
  if (RasGetEntryPropertiesA(nullptr, connection, &e, &size, nullptr, nullptr) != ERROR_SUCCESS) return 0;
  // Only modem and ISDN entries name a modem; any other device type gives 0.
  if (lstrcmpiA(e.szDeviceType, RASDT_Modem) != 0 && lstrcmpiA(e.szDeviceType, RASDT_Isdn) != 0) return 0;
  CopyOut(modemName, RAS_MaxDeviceName + 1, e.szDeviceName);
  return 1;
}

int WSPRasGetErrorString(int code, char* buffer, int size) {
  if (!buffer || size <= 0) return ERROR_INVALID_PARAMETER;
  buffer[0] = 0;
  char text[512] = {};
  // RAS's own text is tried first; DialErrorText covers the codes RAS has no text for. The result
  // is 0 on success and ERROR_INVALID_PARAMETER otherwise.
  if (RasGetErrorStringA(UINT(code), text, sizeof text) == ERROR_SUCCESS && text[0]) {
    lstrcpynA(buffer, text, size);
    return 0;
  }
  std::string ours = DialErrorText(code);
  if (ours.empty()) return ERROR_INVALID_PARAMETER;
  lstrcpynA(buffer, ours.c_str(), size);
  return 0;
}
