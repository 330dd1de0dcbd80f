/*
 * Builds and parses connectionless WSP PDUs. EncodeGet writes a Get with a uintvar URI length.
 * DecodeReply splits a Reply into status, content type, remaining headers and body, reading
 * lengths with DecodeUintvar and the first header with the local ContentType parser. HttpStatus
 * maps a status byte to an HTTP code by its high nibble, and WspStatus inverts it by search.
 */
#include "dlls/wapdial/core/wsp_pdu.h"

namespace tarvex::wsp {
namespace {
// Well-known content types a gateway sends as a short integer.
const char* KnownContentType(uint8_t code) {
  switch (code) {
    case 0x00: return "*/*";
    case 0x01: return "text/*";
    case 0x02: return "text/html";
    case 0x03: return "text/plain";
    case 0x08: return "text/vnd.wap.wml";
    case 0x14: return "application/vnd.wap.wmlc";
    case 0x1D: return "image/gif";
    case 0x1E: return "image/jpeg";
    case 0x3E: return "application/vnd.wap.mms-message";
    default: return "";
  }
}

// Content-type value at the start of the headers: a short integer, a
// NUL-terminated text, or a value length followed by the media type and
// parameters. Returns the number of bytes it takes, 0 when malformed.
size_t ContentType(std::string_view h, std::string& type) {
  if (h.empty()) return 0;
  uint8_t first = (uint8_t)h[0];
  if (first & 0x80) {
    // An unknown short code still takes one byte and leaves the type empty.
    type = KnownContentType(first & 0x7F);
    return 1;
  }
  if (first >= 32) {  // text up to its NUL
    size_t end = h.find('\0');
    if (end == std::string_view::npos) return 0;
    type = std::string(h.substr(0, end));
    return end + 1;
  }
  // In the value-length form a first byte of 0-30 is the length itself. For example 0x03 0x94 …
  // gives length 3, names application/vnd.wap.wmlc from 0x14, and returns 4; parameters after the
  // media type are skipped.
  size_t pos = 0, length = 0;
  if (first <= 30) {
    length = first;
    pos = 1;
  } else {  // 31: a uintvar length follows
    pos = 1;
    auto l = DecodeUintvar(h, pos);
    if (!l) return 0;
    length = *l;
  }
  // Keeps the value inside the header block, so the substr is never cut short.
  if (length > h.size() - pos) return 0;
  std::string_view value = h.substr(pos, length);
  if (!value.empty() && ((uint8_t)value[0] & 0x80))
    type = KnownContentType((uint8_t)value[0] & 0x7F);
  else if (!value.empty() && (uint8_t)value[0] >= 32)
    type = std::string(value.substr(0, value.find('\0')));
  return pos + length;
}
}  // namespace

std::string EncodeUintvar(uint32_t value) {
  // Writes the low seven bits last and puts continuation bytes in front of them: 300 becomes 0x82
  // 0x2C.
  std::string out(1, char(value & 0x7F));
  while (value >>= 7) out.insert(out.begin(), char(0x80 | (value & 0x7F)));
  return out;
}

std::optional<uint32_t> DecodeUintvar(std::string_view bytes, size_t& pos) {
  // Collects the value in 64 bits so that five 7-bit groups (35 bits) can be tested against the
  // 32-bit limit.
  uint64_t value = 0;
  for (int i = 0; i < 5; ++i) {
    if (pos >= bytes.size()) return std::nullopt;
    uint8_t b = (uint8_t)bytes[pos++];
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      if (value > 0xFFFFFFFFu) return std::nullopt;
      return uint32_t(value);
    }
  }
  return std::nullopt;
}

std::string EncodeGet(uint8_t tid, std::string_view uri) {
  std::string pdu;
  pdu += char(tid);
  pdu += char(kGet);
  pdu += EncodeUintvar(uint32_t(uri.size()));
  pdu += uri;
  pdu += "\x80\x80";  // Accept (0x00) with the well-known type */* (0x00)
  return pdu;
}

std::optional<Reply> DecodeReply(std::string_view d) {
  // Four bytes is the minimum: tid, type, status and at least one byte of header length.
  if (d.size() < 4 || (uint8_t)d[1] != kReply) return std::nullopt;
  Reply r;
  r.tid = (uint8_t)d[0];
  r.wspStatus = (uint8_t)d[2];
  r.status = HttpStatus(r.wspStatus);
  size_t pos = 3;
  auto headersLength = DecodeUintvar(d, pos);
  if (!headersLength || *headersLength > d.size() - pos) return std::nullopt;
  std::string_view headers = d.substr(pos, *headersLength);
  size_t used = ContentType(headers, r.contentType);
  // An empty header block is allowed and leaves contentType empty.
  if (used == 0 && !headers.empty()) return std::nullopt;
  r.headers = std::string(headers.substr(used));
  r.body = std::string(d.substr(pos + *headersLength));
  return r;
}

int HttpStatus(uint8_t b) {
  // The high nibble picks an HTTP range and the low nibble an offset: 0x20 is 200, 0x44 is 404 and
  // 0x51 is 417.
  int row = b >> 4, index = b & 0x0F;
  switch (row) {
    case 1: return index <= 1 ? 100 + index : 0;
    case 2: return index <= 6 ? 200 + index : 0;
    case 3: return index <= 7 && index != 6 ? 300 + index : 0;
    case 4: return 400 + index;
    case 5: return index <= 1 ? 416 + index : 0;
    case 6: return index <= 5 ? 500 + index : 0;
    default: return 0;
  }
}

uint8_t WspStatus(int code) {
  // The first byte that maps to the code wins; codes such as 306 or 418 have no byte and give 0.
  for (int b = 0x10; b <= 0x6F; ++b)
    if (HttpStatus(uint8_t(b)) == code) return uint8_t(b);
  return 0;
}
}  // namespace tarvex::wsp
