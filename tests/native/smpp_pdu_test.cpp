#include "dlls/smpplink/core/smpp_pdu.h"

#include <gtest/gtest.h>

#include <string>

#include "dlls/smpplink/core/smpp_errors.h"

namespace {
using namespace tarvex::smpp;

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> out;
  for (int b : v) out.push_back(uint8_t(b));
  return out;
}

Pdu Parse(const std::vector<uint8_t>& bytes) {
  Header h = ReadHeader(bytes.data());
  EXPECT_EQ(h.length, bytes.size());
  return Pdu{h.id, h.status, h.sequence, std::vector<uint8_t>(bytes.begin() + 16, bytes.end())};
}

TEST(SmppPdu, BindTransmitterBytes) {
  BindFields f;
  f.command = kBindTransmitter;
  f.systemId = "ab";
  f.password = "pw";
  f.systemType = "";
  f.version = kVersion34;
  f.ton = 1;
  f.npi = 2;
  f.addressRange = "4";
  auto got = EncodeBind(f, 7);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, Bytes({0, 0, 0, 28, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 7,  //
                         'a', 'b', 0, 'p', 'w', 0, 0, 0x34, 1, 2, '4', 0}));
}

TEST(SmppPdu, BindRoundTripForEachCommandAndVersion) {
  for (uint32_t cmd : {kBindReceiver, kBindTransmitter, kBindTransceiver}) {
    for (uint8_t ver : {kVersion33, kVersion34}) {
      BindFields f{cmd, "system_id_15chr", "8charpwd", "systemtype12", ver, 5, 9, std::string(40, 'r')};
      auto bytes = EncodeBind(f, 0x7FFFFFFF);
      ASSERT_TRUE(bytes);
      Pdu pdu = Parse(*bytes);
      EXPECT_EQ(pdu.id, cmd);
      EXPECT_EQ(pdu.sequence, 0x7FFFFFFFu);
      auto back = DecodeBind(pdu);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->systemId, f.systemId);
      EXPECT_EQ(back->password, f.password);
      EXPECT_EQ(back->systemType, f.systemType);
      EXPECT_EQ(back->version, ver);
      EXPECT_EQ(back->ton, 5);
      EXPECT_EQ(back->npi, 9);
      EXPECT_EQ(back->addressRange, f.addressRange);
    }
  }
}

TEST(SmppPdu, BindRefusesWhatDoesNotFit) {
  BindFields ok{kBindTransmitter, "u", "p", "", kVersion34, 0, 0, ""};
  ASSERT_TRUE(EncodeBind(ok, 1));
  struct Case {
    const char* what;
    BindFields f;
  } cases[] = {
      {"system_id 16", {kBindTransmitter, std::string(16, 'u'), "p", "", kVersion34, 0, 0, ""}},
      {"password 9", {kBindTransmitter, "u", "123456789", "", kVersion34, 0, 0, ""}},
      {"system_type 13", {kBindTransmitter, "u", "p", std::string(13, 't'), kVersion34, 0, 0, ""}},
      {"address_range 41", {kBindTransmitter, "u", "p", "", kVersion34, 0, 0, std::string(41, '1')}},
      {"zero inside", {kBindTransmitter, std::string("a\0b", 3), "p", "", kVersion34, 0, 0, ""}},
      {"not a bind", {kSubmitSm, "u", "p", "", kVersion34, 0, 0, ""}},
  };
  for (const Case& c : cases) EXPECT_FALSE(EncodeBind(c.f, 1)) << c.what;
}

TEST(SmppPdu, SubmitRoundTripAndLimits) {
  SubmitFields f;
  f.sourceTon = 5;
  f.source = "Tarvex";
  f.destTon = 1;
  f.destNpi = 1;
  f.destination = "4915112345678";
  f.text = std::string("Hello \x01\xff", 8);
  auto bytes = EncodeSubmit(f, 3);
  ASSERT_TRUE(bytes);
  Pdu pdu = Parse(*bytes);
  EXPECT_EQ(pdu.id, kSubmitSm);
  auto back = DecodeSubmit(pdu);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->source, "Tarvex");
  EXPECT_EQ(back->sourceTon, 5);
  EXPECT_EQ(back->destination, f.destination);
  EXPECT_EQ(back->destNpi, 1);
  EXPECT_EQ(back->text, f.text);
  f.text = std::string(254, 'x');
  EXPECT_TRUE(EncodeSubmit(f, 1));
  f.text = std::string(255, 'x');
  EXPECT_FALSE(EncodeSubmit(f, 1));
  f.text = "x";
  f.destination = std::string(21, '1');
  EXPECT_FALSE(EncodeSubmit(f, 1));
}

TEST(SmppPdu, EmptyAndMessageAnswers) {
  EXPECT_EQ(EncodeEmpty(kUnbind, 0, 2), Bytes({0, 0, 0, 16, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(EncodeMessageResp(kDeliverSm | kResponseBit, 0x64, 9),
            Bytes({0, 0, 0, 17, 0x80, 0, 0, 5, 0, 0, 0, 0x64, 0, 0, 0, 9, 0}));
}

TEST(SmppPdu, LengthChecks) {
  EXPECT_EQ(CheckLength(0), LengthCheck::TooShort);
  EXPECT_EQ(CheckLength(15), LengthCheck::TooShort);
  EXPECT_EQ(CheckLength(16), LengthCheck::Ok);
  EXPECT_EQ(CheckLength(kMaxPduLength), LengthCheck::Ok);
  EXPECT_EQ(CheckLength(kMaxPduLength + 1), LengthCheck::TooLong);
  EXPECT_EQ(CheckLength(0xFFFFFFFFu), LengthCheck::TooLong);
}

TEST(SmppPdu, BindRespBodies) {
  struct Case {
    std::vector<uint8_t> body;
    std::optional<std::string> id;
  } cases[] = {
      {{}, std::string()},
      {Bytes({'S', 'M', 'S', 'C', 0}), std::string("SMSC")},
      {Bytes({'S', 0, 0x02, 0x10, 0, 1, 0x34}), std::string("S")},  // with sc_interface_version
      {Bytes({'S', 'M', 'S', 'C'}), std::nullopt},                   // no terminator
      {std::vector<uint8_t>(17, 'x'), std::nullopt},                 // longer than a system_id
  };
  for (const Case& c : cases) {
    Pdu p{kBindTransmitter | kResponseBit, 0, 1, c.body};
    EXPECT_EQ(DecodeBindResp(p), c.id) << c.body.size();
  }
}

TEST(SmppPdu, DescribeNeverShowsThePassword) {
  BindFields f{kBindTransceiver, "sysid", "s3cr3t", "VMA", kVersion33, 1, 1, "^49"};
  auto bytes = EncodeBind(f, 4);
  std::string line = DescribePdu(bytes->data(), bytes->size());
  EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  EXPECT_NE(line.find("bind_transceiver"), std::string::npos) << line;
  EXPECT_NE(line.find("\"sysid\""), std::string::npos) << line;
  EXPECT_NE(line.find("version=0x33"), std::string::npos) << line;
  // a bind too broken to decode is not dumped either
  std::vector<uint8_t> broken(bytes->begin(), bytes->end() - 1);
  broken[3] = uint8_t(broken.size());
  line = DescribePdu(broken.data(), broken.size());
  EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  EXPECT_EQ(line.find("733363723374"), std::string::npos) << line;  // hex of the password
}

TEST(SmppPdu, CommandNames) {
  EXPECT_EQ(CommandName(0x80000009), "bind_transceiver_resp");
  EXPECT_EQ(CommandName(0x80000000), "generic_nack");
  EXPECT_EQ(CommandName(0x15), "enquire_link");
  EXPECT_EQ(CommandName(0x1234), "command 0x00001234");
}

TEST(SmppErrors, Texts) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0x0E, "Invalid Password"},
      {0x0F, "Invalid System ID"},
      {0x05, "ESME Already in Bound State"},
      {0x0D, "Bind Failed"},
      {0x58, "Throttling error (ESME has exceeded allowed message limits)"},
      {kErrTimeout, "No answer from the SMPP server (timed out)"},
      {kErrSequence, "The SMPP server answered with a wrong sequence number"},
      {0x401, "SMSC vendor specific error 0x401"},
      {0x09, "Unknown SMPP error 0x00000009"},
      {-5, "Unknown SMPP error 0xFFFFFFFB"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}
}  // namespace
