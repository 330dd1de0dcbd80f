// DER and PEM building for the server certificate's sign request.
#include <gtest/gtest.h>

#include <string>

#include "dlls/tlslink/core/der.h"
#include "dlls/tlslink/core/pem.h"
#include "dlls/tlslink/core/subject.h"

namespace {
using tarvex::der::Bytes;

std::string Hex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

TEST(Der, LengthFormsAtTheirBoundaries) {
  struct Case {
    size_t size;
    std::string header;
  };
  const Case cases[] = {{0, "0400"},       {127, "047f"},       {128, "048180"},
                        {255, "0481ff"},   {256, "04820100"},   {65536, "0483010000"}};
  for (const Case& c : cases) {
    Bytes out = tarvex::der::Tlv(0x04, Bytes(c.size, 0xAA));
    EXPECT_EQ(Hex(Bytes(out.begin(), out.begin() + c.header.size() / 2)), c.header) << c.size;
    EXPECT_EQ(out.size(), c.header.size() / 2 + c.size);
  }
}

TEST(Der, ObjectIdentifiers) {
  EXPECT_EQ(Hex(tarvex::der::Oid("2.5.4.3")), "0603550403");
  EXPECT_EQ(Hex(tarvex::der::Oid("1.2.840.113549.1.9.7")), "06092a864886f70d010907");
  EXPECT_EQ(Hex(tarvex::der::Oid("1.2.840.113549.1.9.1")), "06092a864886f70d010901");
  for (const char* bad : {"", "1", "1..2", "3.1", "1.40", "1.2.x", "1.2."}) EXPECT_TRUE(tarvex::der::Oid(bad).empty()) << bad;
}

TEST(Der, IntegersStayPositive) {
  EXPECT_EQ(Hex(tarvex::der::SmallInteger(0)), "020100");
  EXPECT_EQ(Hex(tarvex::der::SmallInteger(0x80)), "02020080");
}

TEST(Der, StringTypeFollowsTheCharacters) {
  EXPECT_EQ(tarvex::der::DirectoryString("Pivoxel GmbH")[0], tarvex::der::kPrintableString);
  EXPECT_EQ(tarvex::der::DirectoryString("a@b")[0], tarvex::der::kUtf8String);  // '@' is not printable
  EXPECT_EQ(tarvex::der::DirectoryString("M\xC3\xBCnchen")[0], tarvex::der::kUtf8String);
}

TEST(Subject, NameInOrderWithoutEmptyFields) {
  tarvex::SubjectFields f;
  f.country = "DE";
  f.host = "gw";
  f.email = "a@b";
  Bytes name = tarvex::EncodeSubjectName(f);
  // SEQUENCE { SET{SEQ{C, "DE"}}, SET{SEQ{CN, "gw"}}, SET{SEQ{emailAddress, IA5 "a@b"}} }
  EXPECT_EQ(Hex(name),
            "302e"
            "310b300906035504061302" "4445"
            "310b300906035504031302" "6777"
            "3112301006092a864886f70d0109011603" "614062");
}

TEST(Subject, NonAsciiMailAddressIsNotCalledIa5) {
  tarvex::SubjectFields f;
  f.email = "m\xC3\xBC@b";
  Bytes name = tarvex::EncodeSubjectName(f);
  // the value's tag follows the 11-byte OID
  ASSERT_GT(name.size(), 17u);
  EXPECT_EQ(name[17], tarvex::der::kUtf8String);
}

TEST(Subject, RequestInfoCarriesVersionKeyAndChallengePassword) {
  Bytes name = {0x30, 0x00};
  Bytes spki = {0x30, 0x01, 0x05};
  Bytes info = tarvex::EncodeRequestInfo(name, spki, "pw");
  EXPECT_EQ(Hex(info),
            "301d"
            "020100"
            "3000"
            "300105"
            "a013" "3011" "06092a864886f70d010907" "3104" "1302" "7077");
  // without a password the attributes are an empty [0]
  EXPECT_EQ(Hex(tarvex::EncodeRequestInfo(name, spki, "")), "300a0201003000300105a000");
}

TEST(Pem, RoundTripAndLineLength) {
  for (size_t n : {1u, 2u, 3u, 47u, 48u, 49u, 300u}) {
    Bytes data(n);
    for (size_t i = 0; i < n; ++i) data[i] = (uint8_t)(i * 37 + 11);
    std::string pem = tarvex::PemEncode("CERTIFICATE REQUEST", data);
    EXPECT_EQ(pem.rfind("-----BEGIN CERTIFICATE REQUEST-----\r\n", 0), 0u);
    size_t start = 0;
    while (start < pem.size()) {
      size_t end = pem.find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LE(end - start, 64u);
      start = end + 2;
    }
    auto back = tarvex::PemDecode(pem, "CERTIFICATE REQUEST");
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, data);
  }
}

TEST(Pem, DecodeRefusesWhatIsNotTheBlock) {
  EXPECT_FALSE(tarvex::PemDecode("no armour here", "CERTIFICATE"));
  EXPECT_FALSE(tarvex::PemDecode("-----BEGIN CERTIFICATE-----\nQUJD\n", "CERTIFICATE"));  // no end
  EXPECT_FALSE(tarvex::PemDecode("-----BEGIN CERTIFICATE-----\nQU!D\n-----END CERTIFICATE-----", "CERTIFICATE"));
  EXPECT_FALSE(tarvex::PemDecode("-----BEGIN CERTIFICATE-----\nQQ==QQ\n-----END CERTIFICATE-----", "CERTIFICATE"));
  EXPECT_FALSE(tarvex::PemDecode("-----BEGIN X-----\nQUJD\n-----END X-----", "CERTIFICATE"));
  auto ok = tarvex::PemDecode("junk\n-----BEGIN CERTIFICATE-----\nQUJD\n-----END CERTIFICATE-----\n", "CERTIFICATE");
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(ok->begin(), ok->end()), "ABC");
}

TEST(Pem, RawDerIsTakenAsIs) {
  std::string der("\x30\x03\x02\x01\x00", 5);
  auto out = tarvex::DerFromPemOrDer(der, "CERTIFICATE");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), 5u);
  EXPECT_FALSE(tarvex::DerFromPemOrDer("", "CERTIFICATE"));
}
}  // namespace
