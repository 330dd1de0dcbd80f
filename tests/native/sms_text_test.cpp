#include "monitor/sms_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace std::string_literals;
using tarvex::ClassifyDcs;
using tarvex::DcsClass;

TEST(SmsText, DataCodingSchemeClasses) {
  struct Range {
    unsigned from, to;
    DcsClass expected;
  } ranges[] = {
      {0x00, 0x03, DcsClass::Gsm7}, {0x04, 0x07, DcsClass::Other}, {0x08, 0x0B, DcsClass::Ucs2},
      {0x0C, 0x0F, DcsClass::Ucs2}, {0x10, 0x13, DcsClass::Gsm7},  {0x14, 0x17, DcsClass::Other},
      {0x18, 0x1F, DcsClass::Ucs2}, {0x20, 0x23, DcsClass::Gsm7},  {0x38, 0x3F, DcsClass::Ucs2},
      {0x40, 0xBF, DcsClass::Other}, {0xC0, 0xCF, DcsClass::Gsm7}, {0xD0, 0xDF, DcsClass::Gsm7},
      {0xE0, 0xEF, DcsClass::Ucs2}, {0xF0, 0xF3, DcsClass::Gsm7},  {0xF4, 0xF7, DcsClass::Other},
      {0xF8, 0xFB, DcsClass::Gsm7}, {0xFC, 0xFF, DcsClass::Other},
  };
  for (const Range& r : ranges)
    for (unsigned d = r.from; d <= r.to; ++d) EXPECT_EQ(ClassifyDcs((uint8_t)d), r.expected) << std::hex << d;
}

TEST(SmsText, HexUcs2ToUtf8) {
  struct Case {
    const char* hex;
    std::string utf8;
  } cases[] = {
      {"004100420043", "ABC"},
      {"00410000004200", "A"},                 // a zero value ends the text
      {"0041004", "A\x04"},                    // the short last group counts for what it holds
      {"00e9", "\xC3\xA9"},                    // either case
      {"20AC", "\xE2\x82\xAC"},
      {"D83DDE00", "\xED\xA0\xBD\xED\xB8\x80"},  // each surrogate half by itself
      {"0041zz0042", "A"},                     // stops at the first non-hex character
      {"00", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::Ucs2HexToUtf8(c.hex), c.utf8) << c.hex;
}

TEST(SmsText, ForgivingUtf8Reading) {
  struct Case {
    std::string utf8;
    std::u16string units;
  } cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"\x80x", u"\u0080x"},                    // a stray continuation byte stands for itself
      {"a\xE2\x82", u"a-"},                     // cut short by the end of the text
      {"\xF0\x9F\x98\x80", u"\xF600"},          // U+1F600: only the low 16 bits count
      {"\xF0\x90\x80\x80", u"-"},               // U+10000: low bits 0 become '-'
      {"\xFC\x80\x80\x80\x80\x81!", u"\x0001!"},  // six-byte form
      {"\xC0\x80", u"-"},                       // an overlong zero is a zero too
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::Utf8ToUnits(c.utf8), c.units) << c.utf8;
  EXPECT_EQ(tarvex::Utf8ToUnits(std::string(9000, 'a')).size(), tarvex::kMaxTextUnits);
}

TEST(SmsText, DecodingChain) {
  auto gsm7 = [](const std::string& udh, const std::string& data) { return "gsm7(" + udh + "," + data + ")"; };
  struct Case {
    bool binary;
    uint8_t dcs;
    const char* data;
    std::string text;
  } cases[] = {
      {true, 0x08, "004100420043", "ABC"},
      {true, 0x18, "004100420043", "ABC"},
      {true, 0xE4, "00410042", "AB"},
      {true, 0x04, "0A0B", "0A0B"},  // 8-bit data shows its hex digits
      {true, 0xF4, "0A0B", "0A0B"},
      {false, 0x08, "004100420043", "004100420043"},
      {false, 0x00, "caf\xC3\xA9", "caf\xC3\xA9"},
      {true, 0x00, "0123456789ABCDEF", "gsm7(05,01234567"},  // the decoder's text never outgrows the data
      {true, 0xF0, "0123456789ABCDEF0123", "gsm7(05,0123456789AB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tarvex::DecodeMessageText(c.binary, c.dcs, "05", c.data, gsm7), c.text) << c.data;
}
}  // namespace
