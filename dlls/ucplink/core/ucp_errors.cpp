#include "dlls/ucplink/core/ucp_errors.h"

#include <cstdio>

namespace tarvex::ucp {
namespace {
struct Entry {
  int code;
  const char* text;
};

// Error codes of negative results (EC).
constexpr Entry kSmsc[] = {
    {1, "Checksum error"},
    {2, "Syntax error"},
    {3, "Operation not supported by system"},
    {4, "Operation not allowed"},
    {5, "Call barring active"},
    {6, "AdC invalid"},
    {7, "Authentication failure"},
    {8, "Legitimisation code for all calls, failure"},
    {9, "GA not valid"},
    {10, "Repetition not allowed"},
    {11, "Legitimisation code for repetition, failure"},
    {12, "Priority call not allowed"},
    {13, "Legitimisation code for priority call, failure"},
    {14, "Urgent message not allowed"},
    {15, "Legitimisation code for urgent message, failure"},
    {16, "Reverse charging not allowed"},
    {17, "Legitimisation code for reverse charging, failure"},
    {18, "Deferred delivery not allowed"},
    {19, "New AC not valid"},
    {20, "New legitimisation code not valid"},
    {21, "Standard text not valid"},
    {22, "Time period not valid"},
    {23, "Message type not supported by system"},
    {24, "Message too long"},
    {25, "Requested standard text not valid"},
    {26, "Message type not valid for the pager type"},
    {27, "Message not found in SMSC"},
    {30, "Subscriber hang-up"},
    {31, "Fax group not supported"},
    {32, "Fax message type not supported"},
    {33, "Address already in list"},
    {34, "Address not in list"},
    {35, "List full, cannot add address to list"},
    {36, "RPID already in use"},
    {37, "Delivery in progress"},
    {38, "Message forwarded"},
};

constexpr Entry kOwn[] = {
    {kErrTimeout, "No answer from the UCP server (timed out)"},
    {kErrClosed, "The UCP server closed the connection"},
    {kErrSyntax, "The UCP server sent a message that is not UCP"},
    {kErrOversized, "The UCP server sent an oversized message"},
    {kErrReference, "The UCP server answered with a wrong transaction reference"},
    {kErrSend, "Unable to send to the UCP server"},
    {kErrChecksum, "The UCP server sent a message with a wrong checksum"},
    {kErrReceive, "Network error while receiving from the UCP server"},
    {kErrUnexpected, "Unexpected answer from the UCP server"},
    {kErrTooManyFrames, "Too many unrelated messages from the UCP server"},
    {kErrGarbage, "The UCP server sent data that is not UCP"},
    {kErrBadArgument, "Invalid UCP parameter (socket, host, port, or a user name with '/' or control characters)"},
    {kErrConnect, "Unable to connect to the UCP server"},
    {kErrLength, "The UCP server sent a message whose length field is wrong"},
    {kErrMalformed, "The UCP server sent a malformed result"},
};
}  // namespace

std::string ErrorText(int code) {
  for (const Entry& e : kSmsc)
    if (e.code == code) return e.text;
  for (const Entry& e : kOwn)
    if (e.code == code) return e.text;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Unknown UCP error %d", code);
  return buf;
}
}  // namespace tarvex::ucp
