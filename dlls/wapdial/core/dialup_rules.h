// Rules of WAPDIAL.DLL's dial-up half that need no RAS: which modem counts as
// a GPRS modem, the "Modem: <name>" lines, the phone-book entry that dials a
// GPRS modem, and the texts of common dial-up error codes for systems whose
// RAS has none.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::dialup {
// "Modem: " as it starts a line for a GPRS modem (without case).
constexpr std::string_view kModemLinePrefix = "Modem: ";
std::string ModemLine(std::string_view modemName);
// The modem name of a "Modem: <name>" line; empty for any other text.
std::string ModemOfLine(std::string_view line);

// A modem of the Windows modem class is a GPRS modem when its friendly name
// names a packet-data radio (GPRS, EDGE, UMTS, HSDPA, HSPA, 3G, LTE, without
// case, as whole words) or when one of its init strings defines a packet
// context (+CGDCONT).
bool IsGprsModem(std::string_view friendlyName, const std::vector<std::string>& initStrings);

// The phone-book entry WAPDIAL.DLL keeps for dialling a GPRS modem directly,
// and the number it dials: the context's id when known, else the default
// context.
std::string GprsEntryName(std::string_view modemName);
std::string GprsDialString(unsigned cid);

// Texts of the common dial-up error codes, for a system whose RAS gives none
// (Wine's); empty for other codes.
std::string DialErrorText(int code);
}  // namespace tarvex::dialup
