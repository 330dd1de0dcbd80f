#include "dlls/ucplink/core/ucp_frame.h"

#include <cctype>
#include <cstdio>

namespace tarvex::ucp {
namespace {
constexpr char kHex[] = "0123456789ABCDEF";

bool Digits(std::string_view s, size_t n) {
  if (s.size() != n) return false;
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

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find('/', start);
    if (p == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}
}  // namespace

std::string Checksum(std::string_view text) {
  unsigned sum = 0;
  for (unsigned char c : text) sum += c;
  sum &= 0xFF;
  return std::string{kHex[sum >> 4], kHex[sum & 15]};
}

std::string IraEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::string EncodeBody(const Message& m) {
  std::string data;
  for (const std::string& f : m.fields) data += f + "/";
  // TRN/LEN/O/OT/ is 14 characters, the checksum 2
  size_t len = 14 + data.size() + 2;
  char head[32];
  std::snprintf(head, sizeof head, "%s/%05u/%c/%s/", Two(m.trn).c_str(), unsigned(len % 100000), m.type,
                Two(m.ot).c_str());
  std::string body = head + data;
  return body + Checksum(body);
}

std::string EncodeFrame(const Message& m) { return "\x02" + EncodeBody(m) + "\x03"; }

Message LoginMessage(int trn, std::string_view user, std::string_view password) {
  Message m;
  m.trn = trn;
  m.type = 'O';
  m.ot = kSessionManagement;
  // OAdC/OTON/ONPI/STYP/PWD/NPWD/VERS/LAdC/LTON/LNPI/OPID/RES1
  m.fields = {std::string(user), "6", "5", "1", IraEncode(password), "", "0100", "", "", "", "", ""};
  return m;
}

bool UsableField(std::string_view text) {
  for (unsigned char c : text)
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  return true;
}

std::optional<Message> ParseBody(std::string_view body, ParseError* error) {
  auto fail = [&](ParseError e) {
    *error = e;
    return std::nullopt;
  };
  *error = ParseError::None;
  size_t last = body.rfind('/');
  if (last == std::string_view::npos || body.size() - last - 1 != 2) return fail(ParseError::Syntax);
  std::string_view cs = body.substr(last + 1);
  if (!IsHex(cs[0]) || !IsHex(cs[1])) return fail(ParseError::Syntax);
  std::string_view covered = body.substr(0, last + 1);
  std::vector<std::string> parts = Split(body.substr(0, last));
  if (parts.size() < 4 || !Digits(parts[0], 2) || !Digits(parts[1], 5) || parts[2].size() != 1 ||
      (parts[2][0] != 'O' && parts[2][0] != 'R') || !Digits(parts[3], 2))
    return fail(ParseError::Syntax);
  if (size_t(ToInt(parts[1])) != body.size()) return fail(ParseError::Length);
  std::string want = Checksum(covered);
  if (want[0] != std::toupper(static_cast<unsigned char>(cs[0])) ||
      want[1] != std::toupper(static_cast<unsigned char>(cs[1])))
    return fail(ParseError::Checksum);
  Message m;
  m.trn = ToInt(parts[0]);
  m.type = parts[2][0];
  m.ot = ToInt(parts[3]);
  m.fields.assign(parts.begin() + 4, parts.end());
  return m;
}

std::string Describe(const Message& m) {
  Message shown = m;
  if (shown.type == 'O' && shown.ot == kSessionManagement && shown.fields.size() > 5) {
    if (!shown.fields[4].empty()) shown.fields[4] = "(hidden)";
    if (!shown.fields[5].empty()) shown.fields[5] = "(hidden)";
  }
  std::string line = Two(shown.trn) + "/" + shown.type + "/" + Two(shown.ot);
  for (const std::string& f : shown.fields) {
    line += "/";
    for (unsigned char c : f) {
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
}  // namespace tarvex::ucp
