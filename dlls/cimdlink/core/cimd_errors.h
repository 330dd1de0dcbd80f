// Result codes of the CIMD2 client: 0 is logged in, the SMSC's error codes
// (parameter 900, 1..999) keep their numbers, and the library's own failures
// lie above the 16-bit range.
#pragma once
#include <string>

namespace tarvex::cimd {
inline constexpr int kErrTimeout = 0x10001;        // no answer within the wait bound
inline constexpr int kErrClosed = 0x10002;         // the SMSC closed the connection
inline constexpr int kErrSyntax = 0x10003;         // a frame that is not CIMD2
inline constexpr int kErrOversized = 0x10004;      // a frame longer than the reader takes
inline constexpr int kErrPacket = 0x10005;         // an answer with another packet number
inline constexpr int kErrSend = 0x10006;           // sending failed
inline constexpr int kErrChecksum = 0x10007;       // a frame whose checksum is wrong
inline constexpr int kErrReceive = 0x10008;        // the socket failed while receiving
inline constexpr int kErrUnexpected = 0x10009;     // an answer to another operation
inline constexpr int kErrTooManyFrames = 0x1000A;  // too many unrelated messages while waiting
inline constexpr int kErrGarbage = 0x1000B;        // bytes that are no frame at all
inline constexpr int kErrBadArgument = 0x1000C;    // bad socket, host, port or login text
inline constexpr int kErrConnect = 0x1000D;        // the TCP connect failed
inline constexpr int kErrFieldTooLong = 0x1000E;   // user identity or password above 32 characters
inline constexpr int kErrNack = 0x1000F;           // the SMSC refused the message itself (nack)
inline constexpr int kErrMalformed = 0x10010;      // an error answer without a usable error code

std::string ErrorText(int code);
}  // namespace tarvex::cimd
