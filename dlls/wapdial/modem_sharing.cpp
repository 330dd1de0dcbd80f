// ModemAllocate, ModemRequested, ModemRelease, ModemReset: the modem-sharing
// half of WAPDIAL.DLL over the kernel objects that contracts/wapdial.h
// describes.
#include <windows.h>

#include <mutex>
#include <set>
#include <string>

#include "base/clock.h"
#include "base/modem_share_rules.h"
#include "contracts/wapdial.h"
#include "dlls/wapdial/debug_log.h"

namespace {
using namespace tarvex::modemshare;

// How often a waiting ModemAllocate looks at the mutex again. Short enough
// that the test of a modem freed by the service starts promptly, long
// enough that a 60 s wait costs no CPU to speak of.
constexpr uint32_t kPollMs = 100;

struct Allocation {
  HANDLE mutex = nullptr;
  std::string key;
};

std::mutex g_lock;
std::set<Allocation*> g_live;  // handles given out and not yet released

// Everyone may wait on and signal the objects: the service creates them as
// SYSTEM, the program runs as an ordinary user.
struct OpenToEveryone {
  SECURITY_DESCRIPTOR sd;
  SECURITY_ATTRIBUTES sa;
  OpenToEveryone() {
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
    sa = {sizeof sa, &sd, FALSE};
  }
};

// The object of `name` under Global\, else under Local\ (see the contract).
template <class OpenFn, class CreateFn>
HANDLE OpenOrCreate(const std::string& name, OpenFn open, CreateFn create) {
  for (const char* ns : {"Global\\", "Local\\"}) {
    std::string full = ns + name;
    if (HANDLE h = open(full.c_str())) return h;
    OpenToEveryone everyone;
    if (HANDLE h = create(&everyone.sa, full.c_str())) return h;
  }
  return nullptr;
}

HANDLE LockObject(const std::string& key) {
  return OpenOrCreate(
      LockObjectName(key), [](const char* n) { return OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, n); },
      [](SECURITY_ATTRIBUTES* sa, const char* n) { return CreateMutexA(sa, FALSE, n); });
}

HANDLE RequestObject(const std::string& key, bool create) {
  std::string name = RequestObjectName(key);
  if (!create) {
    for (const char* ns : {"Global\\", "Local\\"})
      if (HANDLE h = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, (ns + name).c_str())) return h;
    return nullptr;
  }
  return OpenOrCreate(
      name, [](const char* n) { return OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, n); },
      [](SECURITY_ATTRIBUTES* sa, const char* n) { return CreateEventA(sa, TRUE, FALSE, n); });
}

bool Taken(HANDLE mutex) {
  DWORD r = WaitForSingleObject(mutex, 0);
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;  // a dead owner left it free
}

std::string KeyOf(const char* modemName) { return modemName ? ModemKey(modemName) : std::string(); }
}  // namespace

UINT_PTR ModemAllocate(const char* modemName, int seconds, DWORD* value) {
  if (value) *value = 0;
  std::string key = KeyOf(modemName);
  if (key.empty()) return 0;
  HANDLE mutex = LockObject(key);
  if (!mutex) return 0;
  bool got = Taken(mutex), asked = !got;
  if (asked) {
    if (value) *value = 1;
    HANDLE request = RequestObject(key, true);
    if (request) SetEvent(request);
    tarvex::Clock& clock = tarvex::GetClock();
    uint64_t deadline = clock.NowMs() + uint64_t(seconds > 0 ? seconds : 0) * 1000;
    while (!(got = Taken(mutex)) && clock.NowMs() < deadline) clock.SleepMs(kPollMs);
    if (request) {
      ResetEvent(request);
      CloseHandle(request);
    }
  }
  tarvex::wapdial::DebugLine("allocate " + key + " within " + std::to_string(seconds) + " s: " +
                             (!got ? "in use" : asked ? "handed over" : "free"));
  if (!got) {
    CloseHandle(mutex);
    return 0;
  }
  auto* a = new Allocation{mutex, key};
  std::lock_guard<std::mutex> hold(g_lock);
  g_live.insert(a);
  return reinterpret_cast<UINT_PTR>(a);
}

int ModemRequested(const char* modemName) {
  std::string key = KeyOf(modemName);
  if (key.empty()) return 0;
  HANDLE request = RequestObject(key, false);
  if (!request) return 0;
  bool set = WaitForSingleObject(request, 0) == WAIT_OBJECT_0;
  CloseHandle(request);
  return set ? 1 : 0;
}

void ModemRelease(UINT_PTR handle) {
  auto* a = reinterpret_cast<Allocation*>(handle);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!handle || !g_live.erase(a)) return;
  }
  ReleaseMutex(a->mutex);
  CloseHandle(a->mutex);
  tarvex::wapdial::DebugLine("release " + a->key);
  delete a;
}

int ModemReset(const char* modemName) {
  std::string key = KeyOf(modemName);
  if (key.empty()) return 0;
  HANDLE request = RequestObject(key, false);
  if (!request) return 0;
  bool was = WaitForSingleObject(request, 0) == WAIT_OBJECT_0;
  ResetEvent(request);
  CloseHandle(request);
  return was ? 1 : 0;
}
