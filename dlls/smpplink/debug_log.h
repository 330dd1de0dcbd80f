// SMPPDEBUG.LOG in the gateway's debug log directory: one line per PDU and
// per call result while debug mode is on. A missing directory means no log.
#pragma once
#include <winsock2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::smpp {
void SetDebugLog(bool on);
bool DebugLogOn();
void DebugLine(SOCKET s, const std::string& text);
void DebugPdu(SOCKET s, bool sent, const std::vector<uint8_t>& pdu);
}  // namespace tarvex::smpp
