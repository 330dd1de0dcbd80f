/*
 * Pure string rules for the dial-up side that need no RAS calls. They build and read "Modem: "
 * lines, decide from a friendly name and init strings whether a modem is a GPRS one, name its
 * phone-book entry, build the *99 dial string and map a dial-up error code to text. Case folding
 * touches ASCII letters only, and no state is kept between calls.
 */
#include "dlls/wapdial/core/dialup_rules.h"

namespace tarvex::dialup {
namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool Alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string LowerCopy(std::string_view s) {
  std::string out;
  for (char c : s) out += Lower(c);
  return out;
}

// True when `word`, already lowercase, occurs in `lower` with no ASCII letter or digit on either
// side. Each occurrence is tried in turn, so in "3gpp 3g" the first hit fails on the following 'p'
// and the second one succeeds.
bool HasWord(const std::string& lower, std::string_view word) {
  for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
    bool before = at == 0 || !Alnum(lower[at - 1]);
    size_t end = at + word.size();
    bool after = end == lower.size() || !Alnum(lower[end]);
    if (before && after) return true;
  }
  return false;
}
}  // namespace

std::string ModemLine(std::string_view modemName) { return std::string(kModemLinePrefix) + std::string(modemName); }

std::string ModemOfLine(std::string_view line) {
  // A line that is only the prefix, or shorter, has no name and yields empty. The prefix is
  // compared after lowering, so "MODEM: x" gives "x".
  if (line.size() <= kModemLinePrefix.size()) return {};
  if (LowerCopy(line.substr(0, kModemLinePrefix.size())) != "modem: ") return {};
  return std::string(line.substr(kModemLinePrefix.size()));
}

bool IsGprsModem(std::string_view friendlyName, const std::vector<std::string>& initStrings) {
  std::string name = LowerCopy(friendlyName);
  for (std::string_view w : {"gprs", "edge", "umts", "hsdpa", "hspa", "3g", "lte"})
    if (HasWord(name, w)) return true;
  // A +CGDCONT in any init string marks the modem as GPRS even when its name names no radio.
  for (const std::string& init : initStrings)
    if (LowerCopy(init).find("+cgdcont") != std::string::npos) return true;
  return false;
}

std::string GprsEntryName(std::string_view modemName) {
  // RAS entry names may not hold these; the modem name is only a label here
  std::string name = "TarvexSMS GPRS - ";
  // Backslash, slash, colon and control bytes each become '_'. The result is then cut to 256
  // characters, fixed prefix included.
  for (char c : modemName) name += (c == '\\' || c == '/' || c == ':' || (unsigned char)c < 0x20) ? '_' : c;
  return name.substr(0, 256);
}

std::string GprsDialString(unsigned cid) {
  // Id 0 means no known context and dials the default "*99#"; id 3 gives "*99***3#".
  return cid ? "*99***" + std::to_string(cid) + "#" : std::string("*99#");
}

std::string DialErrorText(int code) {
  struct Row {
    int code;
    const char* text;
  };
  static const Row rows[] = {
      {600, "An operation is pending."},
      {619, "A connection to the remote computer could not be established, so the port used for this "
            "connection was closed."},
      {623, "The system could not find the phone book entry for this connection."},
      {628, "The connection was terminated by the remote computer before it could be completed."},
      {629, "The connection was closed by the remote computer."},
      {633, "The modem (or other connecting device) is already in use or is not configured properly."},
      {676, "The phone line is busy."},
      {678, "The remote computer did not respond."},
      {680, "There was no dial tone."},
      {691, "Access was denied because the username and/or password was invalid on the domain."},
      {692, "There was a hardware failure in the modem (or other connecting device)."},
      {718, "The connection was terminated because the remote computer did not respond in a timely manner."},
      {720, "A connection to the remote computer could not be completed. You might need to adjust the "
            "protocols on this computer."},
      {777, "The connection attempt failed because the modem (or other connecting device) on the remote "
            "computer is out of order."},
      {797, "A connection to the remote access server could not be made because the modem was not found or "
            "was busy."},
  };
  // Linear search of the fixed table; an unlisted code returns an empty string, leaving the caller
  // to fall back on its own text.
  for (const Row& r : rows)
    if (r.code == code) return r.text;
  return {};
}
}  // namespace tarvex::dialup
