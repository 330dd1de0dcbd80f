#include "monitor/sms_text.h"

namespace tarvex {
DcsClass ClassifyDcs(uint8_t dcs) {
  unsigned hi2 = dcs & 0xC0, hi4 = dcs & 0xF0;
  if ((hi2 == 0 && (dcs & 0x0C) == 0) || (hi4 == 0xF0 && (dcs & 0x04) == 0) || hi4 == 0xD0 || hi4 == 0xC0)
    return DcsClass::Gsm7;
  if ((hi2 == 0 && (dcs & 0x08) != 0) || hi4 == 0xE0) return DcsClass::Ucs2;
  return DcsClass::Other;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, unsigned v) {
  if (v < 0x80) {
    out.push_back((char)v);
  } else if (v < 0x800) {
    out.push_back((char)(0xC0 | (v >> 6)));
    out.push_back((char)(0x80 | (v & 0x3F)));
  } else {
    out.push_back((char)(0xE0 | (v >> 12)));
    out.push_back((char)(0x80 | ((v >> 6) & 0x3F)));
    out.push_back((char)(0x80 | (v & 0x3F)));
  }
}
}  // namespace

std::string Ucs2HexToUtf8(std::string_view hex) {
  std::string out;
  size_t i = 0;
  while (i < hex.size()) {
    unsigned v = 0;
    size_t digits = 0;
    while (digits < 4 && i < hex.size() && HexValue(hex[i]) >= 0) {
      v = (v << 4) | (unsigned)HexValue(hex[i]);
      ++i;
      ++digits;
    }
    if (digits == 0 || v == 0) break;
    AppendUtf8(out, v);
    if (digits < 4) break;
  }
  return out;
}

std::u16string Utf8ToUnits(std::string_view utf8) {
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size() && out.size() < kMaxTextUnits) {
    unsigned char lead = (unsigned char)utf8[i];
    size_t n;
    unsigned v;
    if (lead >= 0xFC) n = 6, v = lead & 0x01;
    else if (lead >= 0xF8) n = 5, v = lead & 0x03;
    else if (lead >= 0xF0) n = 4, v = lead & 0x07;
    else if (lead >= 0xE0) n = 3, v = lead & 0x0F;
    else if (lead >= 0xC0) n = 2, v = lead & 0x1F;
    else n = 1, v = lead;
    if (i + n > utf8.size()) {
      v = 0;
      i = utf8.size();
    } else {
      for (size_t k = 1; k < n; ++k) v = (v << 6) | ((unsigned char)utf8[i + k] & 0x3F);
      i += n;
    }
    v &= 0xFFFF;
    out.push_back(v == 0 ? u'-' : (char16_t)v);
  }
  return out;
}

std::string DecodeMessageText(bool binary, uint8_t dcs, const std::string& udh, const std::string& data,
                              const Gsm7Decoder& gsm7) {
  if (binary) {
    switch (ClassifyDcs(dcs)) {
      case DcsClass::Gsm7: {
        std::string text = gsm7 ? gsm7(udh, data) : data;
        if (text.size() > data.size()) text.resize(data.size());
        return text;
      }
      case DcsClass::Ucs2:
        return Ucs2HexToUtf8(data);
      case DcsClass::Other:
        break;
    }
  }
  return data;
}
}  // namespace tarvex
