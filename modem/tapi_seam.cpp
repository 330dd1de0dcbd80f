#include "modem/tapi_seam.h"

#include <cstring>

namespace tarvex::modem {
namespace {
const TapiCalls kReal = {::lineInitializeExA, ::lineNegotiateAPIVersion, ::lineGetDevCapsA, ::lineOpenA,
                         ::lineGetIDA,        ::lineMakeCallA,           ::lineClose,       ::lineShutdown};
const TapiCalls* g_calls = &kReal;
constexpr DWORD kFirstCapsSize = 1276;
constexpr DWORD kCapsGrowth = 1024;
// A driver that keeps asking for more is given up on.
constexpr int kCapsAttempts = 16;
constexpr DWORD kCapsMax = 1u << 20;

const LINEDEVCAPS* Caps(const std::vector<char>& caps) { return reinterpret_cast<const LINEDEVCAPS*>(caps.data()); }
}  // namespace

const TapiCalls& Tapi() { return *g_calls; }
void SetTapiCalls(const TapiCalls* calls) { g_calls = calls ? calls : &kReal; }

bool ReadDevCaps(HLINEAPP app, DWORD device, DWORD version, std::vector<char>* caps) {
  DWORD size = kFirstCapsSize;
  for (int attempt = 0; attempt < kCapsAttempts && size <= kCapsMax; ++attempt) {
    caps->assign(size, 0);
    auto* c = reinterpret_cast<LINEDEVCAPS*>(caps->data());
    c->dwTotalSize = size;
    LONG r = Tapi().getDevCaps(app, device, version, 0, c);
    if ((DWORD)r == LINEERR_STRUCTURETOOSMALL) {
      size += kCapsGrowth;
      continue;
    }
    if (r != 0) return false;
    if (c->dwNeededSize > c->dwTotalSize) {
      size = c->dwNeededSize;
      continue;
    }
    return true;
  }
  return false;
}

std::string LineName(const std::vector<char>& caps) {
  if (caps.size() < sizeof(LINEDEVCAPS)) return {};
  const LINEDEVCAPS* c = Caps(caps);
  size_t off = c->dwLineNameOffset, len = c->dwLineNameSize;
  if (len == 0 || off > caps.size() || len > caps.size() - off) return {};
  std::string name(caps.data() + off, len);
  name.resize(strnlen(name.c_str(), name.size()));
  return name;
}

bool SupportsDataModem(const std::vector<char>& caps) {
  return caps.size() >= sizeof(LINEDEVCAPS) && (Caps(caps)->dwMediaModes & LINEMEDIAMODE_DATAMODEM) != 0;
}
}  // namespace tarvex::modem
