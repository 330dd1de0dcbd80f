#include "dlls/cimdlink/core/cimd_frame.h"

#include <cctype>
#include <cstdio>

namespace tarvex::cimd {
namespace {
constexpr char kHex[] = "0123456789ABCDEF";

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
int ToInt(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
std::string Pad(int v, int width) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*d", width, v);
  return b;
}
}  // namespace

const std::string* Message::Find(int code) const {
  for (const Parameter& p : params)
    if (p.code == code) return &p.value;
  return nullptr;
}

std::string Checksum(std::string_view text) {
  unsigned sum = 0;
  for (unsigned char c : text) sum += c;
  sum &= 0xFF;
  return std::string{kHex[sum >> 4], kHex[sum & 15]};
}

std::string EncodeFrame(const Message& m, bool withChecksum) {
  std::string out = "\x02" + Pad(m.op % 100, 2) + ":" + Pad(m.packet % 1000, 3) + "\t";
  for (const Parameter& p : m.params) out += Pad(p.code % 1000, 3) + ":" + p.value + "\t";
  if (withChecksum) out += Checksum(out);
  return out + "\x03";
}

Message LoginMessage(int packet, std::string_view user, std::string_view password) {
  Message m;
  m.op = kLogin;
  m.packet = packet;
  m.params = {{kUserIdentity, std::string(user)}, {kPassword, std::string(password)}};
  return m;
}

bool UsableValue(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

int NextPacket(int packet) { return (packet >= 1 && packet <= 253 && (packet & 1)) ? packet + 2 : 1; }

std::optional<Message> ParseBody(std::string_view body, ParseError* error) {
  auto fail = [&](ParseError e) {
    *error = e;
    return std::nullopt;
  };
  *error = ParseError::None;
  // header "OO:NNN" and its TAB
  if (body.size() < 7 || body[2] != ':' || body[6] != '\t' || !AllDigits(body.substr(0, 2)) ||
      !AllDigits(body.substr(3, 3)))
    return fail(ParseError::Syntax);
  Message m;
  m.op = ToInt(body.substr(0, 2));
  m.packet = ToInt(body.substr(3, 3));
  size_t lastTab = body.rfind('\t');
  std::string_view tail = body.substr(lastTab + 1);
  if (!tail.empty()) {
    if (tail.size() != 2 || !IsHex(tail[0]) || !IsHex(tail[1])) return fail(ParseError::Syntax);
    std::string want = Checksum("\x02" + std::string(body.substr(0, lastTab + 1)));
    if (want[0] != std::toupper(static_cast<unsigned char>(tail[0])) ||
        want[1] != std::toupper(static_cast<unsigned char>(tail[1])))
      return fail(ParseError::Checksum);
    m.hasChecksum = true;
  }
  size_t pos = 7;
  while (pos < lastTab + 1) {
    size_t tab = body.find('\t', pos);
    std::string_view item = body.substr(pos, tab - pos);
    if (item.size() < 4 || item[3] != ':' || !AllDigits(item.substr(0, 3))) return fail(ParseError::Syntax);
    m.params.push_back({ToInt(item.substr(0, 3)), std::string(item.substr(4))});
    pos = tab + 1;
  }
  return m;
}

std::string Describe(const Message& m) {
  std::string line = Pad(m.op % 100, 2) + ":" + Pad(m.packet % 1000, 3);
  for (const Parameter& p : m.params) {
    line += " " + Pad(p.code % 1000, 3) + ":";
    if (p.code == kPassword && m.op == kLogin) {
      line += "(hidden)";
      continue;
    }
    for (unsigned char c : p.value) {
      if (c < 0x20 || c >= 0x7F) {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        line += b;
      } else {
        line += char(c);
      }
    }
  }
  return line;
}
}  // namespace tarvex::cimd
