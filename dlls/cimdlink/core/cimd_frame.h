// CIMD2 messages as text: "OO:NNN<TAB>PPP:value<TAB>...<TAB>CC" between
// STX and ETX, where OO is the operation code, NNN the packet number and CC
// the optional checksum; the login operation and the reader of answers.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::cimd {
inline constexpr int kLogin = 1;
inline constexpr int kLoginResponse = 51;
inline constexpr int kGeneralErrorResponse = 98;
inline constexpr int kNack = 99;

inline constexpr int kUserIdentity = 10;
inline constexpr int kPassword = 11;
inline constexpr int kErrorCode = 900;
inline constexpr int kErrorText = 901;

// Longest user identity and password the login carries.
inline constexpr size_t kLoginFieldMax = 32;

struct Parameter {
  int code = 0;
  std::string value;
};

struct Message {
  int op = 0;
  int packet = 0;  // 0..999 on the wire; clients use odd numbers 1..255
  std::vector<Parameter> params;
  bool hasChecksum = false;
  const std::string* Find(int code) const;
};

enum class ParseError { None, Syntax, Checksum };

// Sum of the bytes modulo 256 as two upper-case hex digits.
std::string Checksum(std::string_view text);
// STX, header, parameters and the checksum over STX..last TAB, ETX.
std::string EncodeFrame(const Message& m, bool withChecksum = true);
Message LoginMessage(int packet, std::string_view user, std::string_view password);
// A text that can stand as a parameter value (no control characters).
bool UsableValue(std::string_view text);
// The packet number after `packet` in the client's odd sequence 1, 3 ... 255, 1.
int NextPacket(int packet);

// Reads a frame body (without STX and ETX); a checksum, when present, must match.
std::optional<Message> ParseBody(std::string_view body, ParseError* error);

// One line for the debug log; the password never shows.
std::string Describe(const Message& m);
}  // namespace tarvex::cimd
