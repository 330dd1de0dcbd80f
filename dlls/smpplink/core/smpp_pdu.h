// SMPP v3.3/v3.4 PDUs as bytes: the header, the few bodies a client sends
// (binds, unbind, submit_sm, answers to the SMSC's own requests) and the
// readers for what comes back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::smpp {
inline constexpr uint32_t kResponseBit = 0x80000000u;
inline constexpr uint32_t kGenericNack = 0x80000000u;
inline constexpr uint32_t kBindReceiver = 0x01;
inline constexpr uint32_t kBindTransmitter = 0x02;
inline constexpr uint32_t kQuerySm = 0x03;
inline constexpr uint32_t kSubmitSm = 0x04;
inline constexpr uint32_t kDeliverSm = 0x05;
inline constexpr uint32_t kUnbind = 0x06;
inline constexpr uint32_t kBindTransceiver = 0x09;
inline constexpr uint32_t kOutbind = 0x0B;
inline constexpr uint32_t kEnquireLink = 0x15;
inline constexpr uint32_t kDataSm = 0x103;

inline constexpr uint8_t kVersion33 = 0x33;
inline constexpr uint8_t kVersion34 = 0x34;

inline constexpr uint32_t kStatusOk = 0x00;
inline constexpr uint32_t kStatusInvalidCommandId = 0x03;
inline constexpr uint32_t kStatusTemporaryAppError = 0x64;  // ESME_RX_T_APPN

inline constexpr size_t kHeaderSize = 16;
// Largest command_length the client accepts: far above any answer it waits
// for, small enough that junk cannot make it allocate much.
inline constexpr uint32_t kMaxPduLength = 65536;

// Longest texts of the C-octet string fields, without the terminating zero.
inline constexpr size_t kSystemIdMax = 15;
inline constexpr size_t kPasswordMax = 8;
inline constexpr size_t kSystemTypeMax = 12;
inline constexpr size_t kAddressRangeMax = 40;
inline constexpr size_t kServiceTypeMax = 5;
inline constexpr size_t kAddressMax = 20;
inline constexpr size_t kMessageIdMax = 64;
inline constexpr size_t kShortMessageMax = 254;

struct Pdu {
  uint32_t id = 0;
  uint32_t status = 0;
  uint32_t sequence = 0;
  std::vector<uint8_t> body;
};

struct Header {
  uint32_t length = 0;
  uint32_t id = 0;
  uint32_t status = 0;
  uint32_t sequence = 0;
};

struct BindFields {
  uint32_t command = kBindTransmitter;
  std::string systemId;
  std::string password;
  std::string systemType;
  uint8_t version = kVersion34;
  uint8_t ton = 0;
  uint8_t npi = 0;
  std::string addressRange;
};

struct SubmitFields {
  std::string serviceType;
  uint8_t sourceTon = 0;
  uint8_t sourceNpi = 0;
  std::string source;
  uint8_t destTon = 0;
  uint8_t destNpi = 0;
  std::string destination;
  uint8_t dataCoding = 0;
  std::string text;  // the short_message bytes
};

// The whole PDU with its command_length filled in.
std::vector<uint8_t> Encode(const Pdu& pdu);
// A PDU without a body (unbind, unbind_resp, enquire_link(_resp), generic_nack).
std::vector<uint8_t> EncodeEmpty(uint32_t id, uint32_t status, uint32_t sequence);
// How long the text fields of a bind may be: the SMPP maxima, or as the
// operator typed them (several SMSCs issue longer passwords than the protocol
// allows and accept them), then only up to kTypedFieldMax.
enum class FieldLengths { Protocol, AsTyped };
inline constexpr size_t kTypedFieldMax = 255;
// nullopt when a field is longer than its limit or the command is no bind.
std::optional<std::vector<uint8_t>> EncodeBind(const BindFields& f, uint32_t sequence,
                                               FieldLengths lengths = FieldLengths::Protocol);
// The bind's text fields longer than their SMPP maximum, as "password 12 > 8"
// (lengths only, never the text), joined by ", "; empty when none.
std::string OverlongBindFields(const BindFields& f);
std::optional<std::vector<uint8_t>> EncodeSubmit(const SubmitFields& f, uint32_t sequence);
// deliver_sm_resp / data_sm_resp: an empty message_id.
std::vector<uint8_t> EncodeMessageResp(uint32_t id, uint32_t status, uint32_t sequence);

// The four header words of 16 bytes (no check of the values).
Header ReadHeader(const uint8_t* bytes);
enum class LengthCheck { Ok, TooShort, TooLong };
LengthCheck CheckLength(uint32_t commandLength);

// Reads a C-octet string at pos of at most maxLen characters plus its zero;
// false when the zero is missing within the limit or the body ends first.
bool ReadCString(const std::vector<uint8_t>& body, size_t& pos, size_t maxLen, std::string& out);

std::optional<BindFields> DecodeBind(const Pdu& pdu);
std::optional<SubmitFields> DecodeSubmit(const Pdu& pdu);
// The system_id of a bind response, whatever its length (the server has
// answered; what it calls itself is its own business); an empty body (as
// SMSCs send with an error status) gives "". nullopt when the body is
// malformed (no terminating zero).
std::optional<std::string> DecodeBindResp(const Pdu& pdu);
// message_id of submit_sm_resp; empty body gives "".
std::optional<std::string> DecodeSubmitResp(const Pdu& pdu);

// "bind_transmitter", "enquire_link_resp", ... or "command 0x%08x".
std::string CommandName(uint32_t id);
// One line describing a whole PDU for the debug log; bind passwords are
// never shown.
std::string DescribePdu(const uint8_t* bytes, size_t n);
}  // namespace tarvex::smpp
