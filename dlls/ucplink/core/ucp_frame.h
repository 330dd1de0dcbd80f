// UCP/EMI messages as text: the frame body between STX and ETX
// ("TRN/LEN/O/OT/field/.../CS"), its length and checksum, the session
// management login (operation 60) and the reader of what comes back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::ucp {
inline constexpr int kSessionManagement = 60;

struct Message {
  int trn = 0;       // transaction reference 00..99
  char type = 'O';   // 'O' operation, 'R' result
  int ot = 0;        // operation type 00..99
  std::vector<std::string> fields;
};

enum class ParseError { None, Syntax, Length, Checksum };

// Sum of the bytes modulo 256 as two upper-case hex digits.
std::string Checksum(std::string_view text);
// Each byte as two upper-case hex digits (how operation 60 carries the password).
std::string IraEncode(std::string_view text);
// The frame body with LEN and checksum filled in (no STX/ETX).
std::string EncodeBody(const Message& m);
// STX + body + ETX.
std::string EncodeFrame(const Message& m);

// Operation 60 opening a session: OAdC = user, OTON 6, ONPI 5, STYP 1,
// PWD = the IRA-encoded password, VERS 0100.
Message LoginMessage(int trn, std::string_view user, std::string_view password);
// A user that cannot stand in a field ("/" or control characters).
bool UsableField(std::string_view text);

// Reads a frame body: header fields, the data fields, LEN against the body
// size and the checksum.
std::optional<Message> ParseBody(std::string_view body, ParseError* error);

// One line for the debug log; the password of an operation 60 never shows.
std::string Describe(const Message& m);
}  // namespace tarvex::ucp
