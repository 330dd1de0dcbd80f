// The dial-up half of WAPDIAL.DLL over the Windows RAS API: bounded dialling
// and hanging up of a phone-book entry (or of a GPRS modem through an entry
// of its own), for WSPRasDial.
#pragma once
#include <string>

namespace tarvex::dialup {
// 0 when connected; a RAS error code (600-799), or another Win32 code, else.
int Dial(const std::string& connection, const std::string& login, const std::string& password, unsigned cid);
// 0 when the connection is down afterwards.
int HangUp(const std::string& connection);
}  // namespace tarvex::dialup
