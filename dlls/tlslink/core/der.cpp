#include "dlls/tlslink/core/der.h"

#include <charconv>

namespace tarvex::der {
Bytes Tlv(uint8_t tag, const Bytes& contents) {
  Bytes out{tag};
  size_t n = contents.size();
  if (n < 0x80) {
    out.push_back((uint8_t)n);
  } else {
    uint8_t lenBytes[sizeof(size_t)];
    int count = 0;
    for (size_t v = n; v; v >>= 8) lenBytes[count++] = (uint8_t)(v & 0xFF);
    out.push_back((uint8_t)(0x80 | count));
    while (count) out.push_back(lenBytes[--count]);
  }
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes SmallInteger(uint8_t value) {
  Bytes contents;
  if (value & 0x80) contents.push_back(0);  // keep it positive
  contents.push_back(value);
  return Tlv(kInteger, contents);
}

namespace {
void Base128(Bytes& out, uint64_t v) {
  uint8_t tmp[10];
  int count = 0;
  do {
    tmp[count++] = (uint8_t)(v & 0x7F);
    v >>= 7;
  } while (v);
  while (count > 1) out.push_back(tmp[--count] | 0x80);
  out.push_back(tmp[0]);
}
}  // namespace

Bytes Oid(std::string_view dotted) {
  std::vector<uint64_t> arcs;
  size_t pos = 0;
  while (pos <= dotted.size()) {
    size_t dot = dotted.find('.', pos);
    if (dot == std::string_view::npos) dot = dotted.size();
    uint64_t arc = 0;
    const char* b = dotted.data() + pos;
    const char* e = dotted.data() + dot;
    auto [ptr, ec] = std::from_chars(b, e, arc);
    if (b == e || ec != std::errc() || ptr != e) return {};
    arcs.push_back(arc);
    pos = dot + 1;
  }
  if (arcs.size() < 2 || arcs[0] > 2 || (arcs[0] < 2 && arcs[1] > 39)) return {};
  Bytes contents;
  Base128(contents, arcs[0] * 40 + arcs[1]);
  for (size_t i = 2; i < arcs.size(); ++i) Base128(contents, arcs[i]);
  return Tlv(kOid, contents);
}

Bytes String(uint8_t tag, std::string_view text) { return Tlv(tag, Bytes(text.begin(), text.end())); }

bool IsPrintableString(std::string_view text) {
  for (unsigned char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              std::string_view(" '()+,-./:=?").find((char)c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

Bytes DirectoryString(std::string_view text) {
  return String(IsPrintableString(text) ? kPrintableString : kUtf8String, text);
}
}  // namespace tarvex::der
