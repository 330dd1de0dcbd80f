// The TAPI calls the modem code makes, behind one table. Wine's TAPI has no
// line devices, so tests drive the line-device path with a scripted table;
// the program always uses the real calls.
#pragma once
#include <windows.h>

#include <tapi.h>

#include <string>
#include <vector>

namespace tarvex::modem {
struct TapiCalls {
  decltype(&::lineInitializeExA) initializeEx;
  decltype(&::lineNegotiateAPIVersion) negotiateApiVersion;
  decltype(&::lineGetDevCapsA) getDevCaps;
  decltype(&::lineOpenA) open;
  decltype(&::lineGetIDA) getId;
  decltype(&::lineMakeCallA) makeCall;
  decltype(&::lineClose) close;
  decltype(&::lineShutdown) shutdown;
};
const TapiCalls& Tapi();
// Installs a table (tests); nullptr restores the real calls.
void SetTapiCalls(const TapiCalls* calls);

// A line device's capabilities read whole: the buffer starts at 1276 bytes,
// grows by 1024 on LINEERR_STRUCTURETOOSMALL and to dwNeededSize when that
// exceeds dwTotalSize. False on any other error.
bool ReadDevCaps(HLINEAPP app, DWORD device, DWORD version, std::vector<char>* caps);
// The line name of read capabilities (empty when it lies outside the buffer).
std::string LineName(const std::vector<char>& caps);
bool SupportsDataModem(const std::vector<char>& caps);

inline constexpr DWORD kTapiLowVersion = 0x00010003;
inline constexpr DWORD kTapiHighVersion = 0x00020001;
}  // namespace tarvex::modem
