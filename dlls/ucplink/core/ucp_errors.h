// Result codes of the UCP client: 0 is a session opened, the error codes of
// the SMSC's negative results (01..99) keep their numbers, and the library's
// own failures lie above the 16-bit range.
#pragma once
#include <string>

namespace tarvex::ucp {
inline constexpr int kErrTimeout = 0x10001;       // no answer within the wait bound
inline constexpr int kErrClosed = 0x10002;        // the SMSC closed the connection
inline constexpr int kErrSyntax = 0x10003;        // a frame that is not UCP
inline constexpr int kErrOversized = 0x10004;     // a frame longer than the reader takes
inline constexpr int kErrReference = 0x10005;     // a result with another transaction reference
inline constexpr int kErrSend = 0x10006;          // sending failed
inline constexpr int kErrChecksum = 0x10007;      // a frame whose checksum is wrong
inline constexpr int kErrReceive = 0x10008;       // the socket failed while receiving
inline constexpr int kErrUnexpected = 0x10009;    // a result of another operation
inline constexpr int kErrTooManyFrames = 0x1000A; // too many operations of the SMSC while waiting
inline constexpr int kErrGarbage = 0x1000B;       // bytes that are no frame at all
inline constexpr int kErrBadArgument = 0x1000C;   // bad socket, host, port or user
inline constexpr int kErrConnect = 0x1000D;       // the TCP connect failed
inline constexpr int kErrLength = 0x1000E;        // LEN differs from the frame's size
inline constexpr int kErrMalformed = 0x1000F;     // a result without a usable (N)ACK

std::string ErrorText(int code);
}  // namespace tarvex::ucp
