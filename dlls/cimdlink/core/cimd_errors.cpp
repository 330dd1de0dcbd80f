#include "dlls/cimdlink/core/cimd_errors.h"

#include <cstdio>

namespace tarvex::cimd {
namespace {
struct Entry {
  int code;
  const char* text;
};

// Error codes (parameter 900) of the SMSC's answers.
constexpr Entry kSmsc[] = {
    {1, "Unexpected operation"},
    {2, "Syntax error"},
    {3, "Unsupported parameter error"},
    {4, "Connection to SMS Center lost"},
    {5, "No response from SMS Center"},
    {6, "General system error"},
    {7, "Cannot find information"},
    {8, "Parameter formatting error"},
    {9, "Requested operation failed"},
    {10, "Temporary congestion error"},
    {100, "Invalid login"},
    {101, "Incorrect access type"},
    {102, "Too many users with this login ID"},
    {103, "Login refused by SMS Center"},
    {104, "Invalid window size"},
    {105, "Windowing disabled"},
    {106, "Virtual SMS Center-based barring"},
    {107, "Invalid subaddress"},
    {108, "Alias account, login refused"},
};

constexpr Entry kOwn[] = {
    {kErrTimeout, "No answer from the CIMD server (timed out)"},
    {kErrClosed, "The CIMD server closed the connection"},
    {kErrSyntax, "The CIMD server sent a message that is not CIMD2"},
    {kErrOversized, "The CIMD server sent an oversized message"},
    {kErrPacket, "The CIMD server answered with a wrong packet number"},
    {kErrSend, "Unable to send to the CIMD server"},
    {kErrChecksum, "The CIMD server sent a message with a wrong checksum"},
    {kErrReceive, "Network error while receiving from the CIMD server"},
    {kErrUnexpected, "Unexpected answer from the CIMD server"},
    {kErrTooManyFrames, "Too many unrelated messages from the CIMD server"},
    {kErrGarbage, "The CIMD server sent data that is not CIMD2"},
    {kErrBadArgument, "Invalid CIMD parameter (socket, host, port, or control characters in the user name or password)"},
    {kErrConnect, "Unable to connect to the CIMD server"},
    {kErrFieldTooLong, "User name or password is too long for CIMD2 (up to 32 characters each)"},
    {kErrNack, "The CIMD server rejected the login message (nack)"},
    {kErrMalformed, "The CIMD server sent an error answer without an error code"},
};
}  // namespace

std::string ErrorText(int code) {
  for (const Entry& e : kSmsc)
    if (e.code == code) return e.text;
  for (const Entry& e : kOwn)
    if (e.code == code) return e.text;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Unknown CIMD error %d", code);
  return buf;
}
}  // namespace tarvex::cimd
