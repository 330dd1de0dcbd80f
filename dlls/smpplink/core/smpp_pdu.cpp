#include "dlls/smpplink/core/smpp_pdu.h"

#include <cstdio>

namespace tarvex::smpp {
namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

uint32_t Get32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// False when the text does not fit (or holds a zero, which would cut it).
bool PutCString(std::vector<uint8_t>& out, std::string_view s, size_t maxLen) {
  if (s.size() > maxLen || s.find('\0') != std::string_view::npos) return false;
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
  return true;
}

bool IsBind(uint32_t id) { return id == kBindReceiver || id == kBindTransmitter || id == kBindTransceiver; }

bool ReadByte(const std::vector<uint8_t>& body, size_t& pos, uint8_t& out) {
  if (pos >= body.size()) return false;
  out = body[pos++];
  return true;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + "\"";
}
}  // namespace

std::vector<uint8_t> Encode(const Pdu& pdu) {
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + pdu.body.size());
  Put32(out, uint32_t(kHeaderSize + pdu.body.size()));
  Put32(out, pdu.id);
  Put32(out, pdu.status);
  Put32(out, pdu.sequence);
  out.insert(out.end(), pdu.body.begin(), pdu.body.end());
  return out;
}

std::vector<uint8_t> EncodeEmpty(uint32_t id, uint32_t status, uint32_t sequence) {
  return Encode(Pdu{id, status, sequence, {}});
}

std::optional<std::vector<uint8_t>> EncodeBind(const BindFields& f, uint32_t sequence, FieldLengths lengths) {
  if (!IsBind(f.command)) return std::nullopt;
  auto limit = [lengths](size_t max) { return lengths == FieldLengths::Protocol ? max : kTypedFieldMax; };
  Pdu pdu{f.command, 0, sequence, {}};
  std::vector<uint8_t>& b = pdu.body;
  if (!PutCString(b, f.systemId, limit(kSystemIdMax)) || !PutCString(b, f.password, limit(kPasswordMax)) ||
      !PutCString(b, f.systemType, limit(kSystemTypeMax)))
    return std::nullopt;
  b.push_back(f.version);
  b.push_back(f.ton);
  b.push_back(f.npi);
  if (!PutCString(b, f.addressRange, limit(kAddressRangeMax))) return std::nullopt;
  return Encode(pdu);
}

std::string OverlongBindFields(const BindFields& f) {
  std::string out;
  auto note = [&out](const char* name, size_t size, size_t max) {
    if (size <= max) return;
    if (!out.empty()) out += ", ";
    out += std::string(name) + " " + std::to_string(size) + " > " + std::to_string(max);
  };
  note("system_id", f.systemId.size(), kSystemIdMax);
  note("password", f.password.size(), kPasswordMax);
  note("system_type", f.systemType.size(), kSystemTypeMax);
  note("address_range", f.addressRange.size(), kAddressRangeMax);
  return out;
}

std::optional<std::vector<uint8_t>> EncodeSubmit(const SubmitFields& f, uint32_t sequence) {
  Pdu pdu{kSubmitSm, 0, sequence, {}};
  std::vector<uint8_t>& b = pdu.body;
  if (!PutCString(b, f.serviceType, kServiceTypeMax)) return std::nullopt;
  b.push_back(f.sourceTon);
  b.push_back(f.sourceNpi);
  if (!PutCString(b, f.source, kAddressMax)) return std::nullopt;
  b.push_back(f.destTon);
  b.push_back(f.destNpi);
  if (!PutCString(b, f.destination, kAddressMax)) return std::nullopt;
  b.push_back(0);  // esm_class: default mode and type
  b.push_back(0);  // protocol_id
  b.push_back(0);  // priority_flag
  b.push_back(0);  // schedule_delivery_time: immediate
  b.push_back(0);  // validity_period: the SMSC's default
  b.push_back(0);  // registered_delivery: no receipt
  b.push_back(0);  // replace_if_present_flag
  b.push_back(f.dataCoding);
  b.push_back(0);  // sm_default_msg_id
  if (f.text.size() > kShortMessageMax) return std::nullopt;
  b.push_back(uint8_t(f.text.size()));
  b.insert(b.end(), f.text.begin(), f.text.end());
  return Encode(pdu);
}

std::vector<uint8_t> EncodeMessageResp(uint32_t id, uint32_t status, uint32_t sequence) {
  return Encode(Pdu{id, status, sequence, {0}});
}

Header ReadHeader(const uint8_t* bytes) {
  return Header{Get32(bytes), Get32(bytes + 4), Get32(bytes + 8), Get32(bytes + 12)};
}

LengthCheck CheckLength(uint32_t commandLength) {
  if (commandLength < kHeaderSize) return LengthCheck::TooShort;
  if (commandLength > kMaxPduLength) return LengthCheck::TooLong;
  return LengthCheck::Ok;
}

bool ReadCString(const std::vector<uint8_t>& body, size_t& pos, size_t maxLen, std::string& out) {
  out.clear();
  for (size_t i = pos; i < body.size() && i - pos <= maxLen; ++i) {
    if (body[i] == 0) {
      out.assign(body.begin() + ptrdiff_t(pos), body.begin() + ptrdiff_t(i));
      pos = i + 1;
      return true;
    }
  }
  return false;
}

std::optional<BindFields> DecodeBind(const Pdu& pdu) {
  if (!IsBind(pdu.id)) return std::nullopt;
  BindFields f;
  f.command = pdu.id;
  size_t pos = 0;
  if (!ReadCString(pdu.body, pos, kSystemIdMax, f.systemId) || !ReadCString(pdu.body, pos, kPasswordMax, f.password) ||
      !ReadCString(pdu.body, pos, kSystemTypeMax, f.systemType) || !ReadByte(pdu.body, pos, f.version) ||
      !ReadByte(pdu.body, pos, f.ton) || !ReadByte(pdu.body, pos, f.npi) ||
      !ReadCString(pdu.body, pos, kAddressRangeMax, f.addressRange) || pos != pdu.body.size())
    return std::nullopt;
  return f;
}

std::optional<SubmitFields> DecodeSubmit(const Pdu& pdu) {
  if (pdu.id != kSubmitSm) return std::nullopt;
  SubmitFields f;
  size_t pos = 0;
  uint8_t skip = 0, length = 0;
  std::string ignored;
  if (!ReadCString(pdu.body, pos, kServiceTypeMax, f.serviceType) || !ReadByte(pdu.body, pos, f.sourceTon) ||
      !ReadByte(pdu.body, pos, f.sourceNpi) || !ReadCString(pdu.body, pos, kAddressMax, f.source) ||
      !ReadByte(pdu.body, pos, f.destTon) || !ReadByte(pdu.body, pos, f.destNpi) ||
      !ReadCString(pdu.body, pos, kAddressMax, f.destination))
    return std::nullopt;
  for (int i = 0; i < 3; ++i)  // esm_class, protocol_id, priority_flag
    if (!ReadByte(pdu.body, pos, skip)) return std::nullopt;
  for (int i = 0; i < 2; ++i)  // schedule_delivery_time, validity_period
    if (!ReadCString(pdu.body, pos, 16, ignored)) return std::nullopt;
  for (int i = 0; i < 2; ++i)  // registered_delivery, replace_if_present_flag
    if (!ReadByte(pdu.body, pos, skip)) return std::nullopt;
  if (!ReadByte(pdu.body, pos, f.dataCoding) || !ReadByte(pdu.body, pos, skip) || !ReadByte(pdu.body, pos, length))
    return std::nullopt;
  if (pdu.body.size() - pos < length) return std::nullopt;
  f.text.assign(pdu.body.begin() + ptrdiff_t(pos), pdu.body.begin() + ptrdiff_t(pos + length));
  return f;
}

namespace {
// The leading C-octet string of an answer body; an empty body (as SMSCs send
// with an error status) gives "". Optional parameters may follow it.
std::optional<std::string> LeadingText(const Pdu& pdu, size_t maxLen) {
  if (pdu.body.empty()) return std::string();
  size_t pos = 0;
  std::string text;
  if (!ReadCString(pdu.body, pos, maxLen, text)) return std::nullopt;
  return text;
}
}  // namespace

std::optional<std::string> DecodeBindResp(const Pdu& pdu) { return LeadingText(pdu, pdu.body.size()); }
std::optional<std::string> DecodeSubmitResp(const Pdu& pdu) { return LeadingText(pdu, kMessageIdMax); }

std::string CommandName(uint32_t id) {
  const char* name = nullptr;
  switch (id & ~kResponseBit) {
    case 0x00: name = "generic_nack"; break;
    case kBindReceiver: name = "bind_receiver"; break;
    case kBindTransmitter: name = "bind_transmitter"; break;
    case kQuerySm: name = "query_sm"; break;
    case kSubmitSm: name = "submit_sm"; break;
    case kDeliverSm: name = "deliver_sm"; break;
    case kUnbind: name = "unbind"; break;
    case 0x07: name = "replace_sm"; break;
    case 0x08: name = "cancel_sm"; break;
    case kBindTransceiver: name = "bind_transceiver"; break;
    case kOutbind: name = "outbind"; break;
    case kEnquireLink: name = "enquire_link"; break;
    case 0x21: name = "submit_multi"; break;
    case 0x102: name = "alert_notification"; break;
    case kDataSm: name = "data_sm"; break;
  }
  if (!name) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "command 0x%08x", id);
    return buf;
  }
  std::string s = name;
  if ((id & kResponseBit) && id != kGenericNack) s += "_resp";
  return s;
}

std::string DescribePdu(const uint8_t* bytes, size_t n) {
  if (n < kHeaderSize) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "short PDU of %zu bytes", n);
    return buf;
  }
  Header h = ReadHeader(bytes);
  char head[160];
  std::snprintf(head, sizeof head, "%s len=%u status=0x%08x seq=%u", CommandName(h.id).c_str(), h.length, h.status,
                h.sequence);
  std::string line = head;
  Pdu pdu{h.id, h.status, h.sequence, std::vector<uint8_t>(bytes + kHeaderSize, bytes + n)};
  if (IsBind(h.id)) {
    if (std::optional<BindFields> f = DecodeBind(pdu)) {
      char tail[64];
      std::snprintf(tail, sizeof tail, " version=0x%02x ton=%u npi=%u", f->version, f->ton, f->npi);
      return line + " system_id=" + Quoted(f->systemId) + " password=(hidden) system_type=" + Quoted(f->systemType) +
             tail + " address_range=" + Quoted(f->addressRange);
    }
    return line + " (malformed bind)";  // the body may hold a password: never dumped
  }
  if (h.id == kSubmitSm) {
    if (std::optional<SubmitFields> f = DecodeSubmit(pdu))
      return line + " source=" + Quoted(f->source) + " destination=" + Quoted(f->destination) + " text=" +
             Quoted(f->text);
  }
  if (!pdu.body.empty()) {
    line += " body=";
    char hex[4];
    size_t shown = pdu.body.size() < 256 ? pdu.body.size() : 256;
    for (size_t i = 0; i < shown; ++i) {
      std::snprintf(hex, sizeof hex, "%02x", pdu.body[i]);
      line += hex;
    }
    if (shown < pdu.body.size()) line += "...";
  }
  return line;
}
}  // namespace tarvex::smpp
