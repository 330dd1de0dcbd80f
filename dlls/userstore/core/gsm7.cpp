#include "dlls/userstore/core/gsm7.h"

#include <cstdint>
#include <vector>

namespace tarvex::gsm7 {
namespace {
// Default alphabet, as Unicode code points.
constexpr char16_t kBasic[128] = {
    u'@',    u'\u00A3', u'$',    u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',  u'\u00D8', u'\u00F8', u'\r',    u'\u00C5', u'\u00E5',
    u'\u0394', u'_',    u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u'\u00A0', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',    u'"',    u'#',    u'\u00A4', u'%',    u'&',    u'\'',
    u'(',    u')',    u'*',    u'+',    u',',    u'-',    u'.',    u'/',
    u'0',    u'1',    u'2',    u'3',    u'4',    u'5',    u'6',    u'7',
    u'8',    u'9',    u':',    u';',    u'<',    u'=',    u'>',    u'?',
    u'\u00A1', u'A',    u'B',    u'C',    u'D',    u'E',    u'F',    u'G',
    u'H',    u'I',    u'J',    u'K',    u'L',    u'M',    u'N',    u'O',
    u'P',    u'Q',    u'R',    u'S',    u'T',    u'U',    u'V',    u'W',
    u'X',    u'Y',    u'Z',    u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',    u'b',    u'c',    u'd',    u'e',    u'f',    u'g',
    u'h',    u'i',    u'j',    u'k',    u'l',    u'm',    u'n',    u'o',
    u'p',    u'q',    u'r',    u's',    u't',    u'u',    u'v',    u'w',
    u'x',    u'y',    u'z',    u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

// Extension table after the escape; 0 where nothing is defined.
char16_t Extension(uint8_t s) {
  switch (s) {
    case 0x0A: return u'\f';
    case 0x14: return u'^';
    case 0x28: return u'{';
    case 0x29: return u'}';
    case 0x2F: return u'\\';
    case 0x3C: return u'[';
    case 0x3D: return u'~';
    case 0x3E: return u']';
    case 0x40: return u'|';
    case 0x65: return u'\u20AC';
    default: return 0;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Octets of a hex text; blanks are skipped, decoding stops at anything else
// and a lone last digit is dropped.
std::vector<uint8_t> Octets(std::string_view hex) {
  std::vector<uint8_t> out;
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int v = HexValue(c);
    if (v < 0) break;
    if (high < 0) {
      high = v;
    } else {
      out.push_back((uint8_t)(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out.push_back((char)c);
  } else if (c < 0x800) {
    out.push_back((char)(0xC0 | (c >> 6)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  } else {
    out.push_back((char)(0xE0 | (c >> 12)));
    out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  }
}
}  // namespace

std::string DecodeHex(std::string_view udhHex, std::string_view dataHex) {
  std::vector<uint8_t> udh = Octets(udhHex);
  std::vector<uint8_t> data = Octets(dataHex);
  size_t headerOctets = 0;
  if (!udh.empty()) {
    // with its length octet the header says how long the rest is
    headerOctets = (udh[0] + 1u == udh.size()) ? udh.size() : udh.size() + 1;
    if (data.size() >= udh.size() && std::equal(udh.begin(), udh.end(), data.begin()))
      data.erase(data.begin(), data.begin() + (long)udh.size());
  }
  size_t fill = (7 - (headerOctets * 8) % 7) % 7;
  size_t bits = data.size() * 8;
  if (bits < fill) return {};
  size_t septets = (bits - fill) / 7;
  std::vector<uint8_t> s(septets);
  for (size_t i = 0; i < septets; ++i) {
    size_t bit = fill + i * 7;
    unsigned v = data[bit / 8] >> (bit % 8);
    if (bit % 8 > 1 && bit / 8 + 1 < data.size()) v |= (unsigned)data[bit / 8 + 1] << (8 - bit % 8);
    s[i] = (uint8_t)(v & 0x7F);
  }
  // When the octets end with seven spare bits they decode as one more septet:
  // padding (zero, or CR from newer senders), not a character. A message that
  // really ends in "@" or CR there cannot be told apart; padding is far more
  // common.
  if (septets > 0 && (bits - fill) % 7 == 0 && (s.back() == 0 || s.back() == 0x0D))
    s.pop_back();

  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0x1B) {
      AppendUtf8(out, kBasic[s[i]]);
      continue;
    }
    if (i + 1 >= s.size()) {
      out.push_back(' ');  // an escape with nothing after it shows as a space
      continue;
    }
    uint8_t next = s[++i];
    if (next == 0x1B) {
      out.push_back(' ');  // reserved for a further table: a space
    } else if (char16_t e = Extension(next)) {
      AppendUtf8(out, e);
    } else {
      AppendUtf8(out, kBasic[next]);  // unknown escape: the default character
    }
  }
  return out;
}

std::string CutUtf8(std::string text, size_t max) {
  if (text.size() <= max) return text;
  size_t n = max;
  while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
  text.resize(n);
  return text;
}
}  // namespace tarvex::gsm7
