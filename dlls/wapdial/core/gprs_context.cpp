/*
 * Reads and builds +CGDCONT text for the modem's packet-data contexts. ParseContexts turns an
 * "AT+CGDCONT?" answer into Context records, and CidForApn and FreeCid then pick an id from that
 * list. DefineCommand builds the command that defines a new context, while AnswerOk and
 * AnswerComplete judge a reply's text.
 */
#include "dlls/wapdial/core/gprs_context.h"

namespace tarvex::gprs {
namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
}

// A quoted field ("..." up to the next quote), or an unquoted one up to the
// next comma.
bool Field(std::string_view& s, std::string& out) {
  // An opening quote with no closing one fails. Otherwise `s` ends past the field, its trailing
  // blanks and at most one comma, so the next call starts at the following field.
  SkipBlanks(s);
  if (!s.empty() && s.front() == '"') {
    size_t end = s.find('"', 1);
    if (end == std::string_view::npos) return false;
    out = std::string(s.substr(1, end - 1));
    s.remove_prefix(end + 1);
  } else {
    size_t end = s.find(',');
    out = std::string(s.substr(0, end));
    s = end == std::string_view::npos ? std::string_view() : s.substr(end);
  }
  SkipBlanks(s);
  if (!s.empty() && s.front() == ',') s.remove_prefix(1);
  return true;
}
}  // namespace

std::vector<Context> ParseContexts(std::string_view answer) {
  std::vector<Context> out;
  while (!answer.empty()) {
    // Lines split on CR or LF; the empty piece between a CR and its LF fails the tag check and is
    // skipped.
    size_t eol = answer.find_first_of("\r\n");
    std::string_view line = answer.substr(0, eol);
    answer = eol == std::string_view::npos ? std::string_view() : answer.substr(eol + 1);
    constexpr std::string_view kTag = "+CGDCONT:";
    if (line.substr(0, kTag.size()) != kTag) continue;
    line.remove_prefix(kTag.size());
    SkipBlanks(line);
    unsigned cid = 0;
    size_t digits = 0;
    // At most five digits are read, and ids of 0 or above 65535 are skipped. The line +CGDCONT:
    // 1,"IP","internet" gives cid 1, type IP and apn internet.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 5)
      cid = cid * 10 + unsigned(line[digits++] - '0');
    if (digits == 0 || cid == 0 || cid > 0xFFFF) continue;
    line.remove_prefix(digits);
    SkipBlanks(line);
    if (line.empty() || line.front() != ',') continue;
    line.remove_prefix(1);
    Context c;
    c.cid = cid;
    if (!Field(line, c.type) || !Field(line, c.apn)) continue;
    out.push_back(c);
  }
  return out;
}

unsigned CidForApn(const std::vector<Context>& contexts, std::string_view apn) {
  if (apn.empty()) return 0;
  for (const Context& c : contexts)
    if (EqualNoCase(c.apn, apn)) return c.cid;
  return 0;
}

unsigned FreeCid(const std::vector<Context>& contexts) {
  // With contexts 1, 2 and 4 defined, this returns 3.
  for (unsigned cid = 1; cid <= 16; ++cid) {
    bool used = false;
    for (const Context& c : contexts) used = used || c.cid == cid;
    if (!used) return cid;
  }
  return 0;
}

std::string DefineCommand(unsigned cid, std::string_view apn) {
  // cid 0 is refused too, so FreeCid's 0 for "none left" yields no command.
  if (cid == 0 || apn.empty() || apn.size() > 100) return {};
  for (char c : apn) {
    unsigned char u = (unsigned char)c;
    if (u < 0x20 || u >= 0x7F || c == '"') return {};
  }
  return "AT+CGDCONT=" + std::to_string(cid) + ",\"IP\",\"" + std::string(apn) + "\"\r";
}

bool AnswerOk(std::string_view a) {
  // OK counts only right after a CR or LF, so an OK that continues a line is not taken as the
  // final result.
  return a.find("\nOK") != std::string_view::npos || a.find("\rOK") != std::string_view::npos;
}

// Any "ERROR" substring ends the exchange, which also covers "+CME ERROR: ..." result lines.
bool AnswerComplete(std::string_view a) { return AnswerOk(a) || a.find("ERROR") != std::string_view::npos; }
}  // namespace tarvex::gprs
