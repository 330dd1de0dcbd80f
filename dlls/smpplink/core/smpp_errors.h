// Result codes of the SMPP client: 0 is success, the SMPP command_status
// values of the SMSC's answers keep their numbers, and the library's own
// failures lie above the 16-bit range where no SMSC status goes.
#pragma once
#include <string>

namespace tarvex::smpp {
inline constexpr int kErrTimeout = 0x10001;         // no answer within the wait bound
inline constexpr int kErrClosed = 0x10002;          // the SMSC closed the connection (also mid-PDU)
inline constexpr int kErrMalformed = 0x10003;       // command_length below 16 or a broken body
inline constexpr int kErrOversized = 0x10004;       // command_length above the accepted maximum
inline constexpr int kErrSequence = 0x10005;        // an answer with another sequence number
inline constexpr int kErrSend = 0x10006;            // sending failed
inline constexpr int kErrTls = 0x10007;             // the TLS layer failed or is not available
inline constexpr int kErrReceive = 0x10008;         // the socket failed while receiving
inline constexpr int kErrUnexpected = 0x10009;      // an answer to another command
inline constexpr int kErrTooManyPdus = 0x1000A;     // too many unrelated requests while waiting
inline constexpr int kErrPeerUnbound = 0x1000B;     // the SMSC sent unbind while we waited
inline constexpr int kErrFieldTooLong = 0x1000C;    // a field does not fit its SMPP limit
inline constexpr int kErrBadArgument = 0x1000D;     // bad version, bind type, socket or setting
inline constexpr int kErrConnect = 0x1000E;         // the TCP connect failed

// Text of any result code: known SMPP statuses by their meaning, others by
// number.
std::string ErrorText(int code);
}  // namespace tarvex::smpp
