// Connectionless WSP PDUs as they travel in one UDP datagram to and from a
// WAP gateway (port 9200): a transaction id byte, the PDU type, then the
// type's fields. The client sends Get and reads Reply; every length in a
// Reply is checked against the datagram, so a hostile datagram yields an
// error and never a read past its end.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::wsp {
constexpr uint8_t kGet = 0x40;
constexpr uint8_t kReply = 0x04;
constexpr uint16_t kDefaultPort = 9200;

// A uintvar: 7 bits a byte, most significant first, the top bit set on all
// but the last byte; at most five bytes and 32 bits.
std::string EncodeUintvar(uint32_t value);
// Reads a uintvar at `pos`, advancing it; nullopt when it runs past the end,
// is longer than five bytes or overflows 32 bits.
std::optional<uint32_t> DecodeUintvar(std::string_view bytes, size_t& pos);

// tid, Get, uintvar length of the URI, the URI, and one header, Accept: */*
// (a gateway answers 406 to a client that accepts nothing).
std::string EncodeGet(uint8_t tid, std::string_view uri);

struct Reply {
  uint8_t tid = 0;
  int status = 0;            // as an HTTP status code; 0 for an unassigned one
  uint8_t wspStatus = 0;     // the byte as received
  std::string contentType;   // well-known types by name, text types as sent; empty when not understood
  std::string headers;       // the raw header bytes after the content type
  std::string body;
};
// nullopt when the datagram is not a well-formed Reply.
std::optional<Reply> DecodeReply(std::string_view datagram);

// The HTTP status code of a WSP status byte (0 when unassigned), and back
// (0 when the code has no WSP byte).
int HttpStatus(uint8_t wspStatus);
uint8_t WspStatus(int httpStatus);
}  // namespace tarvex::wsp
