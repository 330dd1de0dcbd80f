#include <gtest/gtest.h>

#include <string>

#include "dlls/wapdial/core/gateway_address.h"
#include "dlls/wapdial/core/wsp_pdu.h"

namespace {
using namespace tarvex::wsp;
using namespace std::string_literals;

TEST(WspPdu, UintvarBothWays) {
  struct Case {
    uint32_t value;
    std::string bytes;
  } cases[] = {
      {0, "\x00"s},
      {0x7F, "\x7F"s},
      {0x80, "\x81\x00"s},
      {0x3FFF, "\xFF\x7F"s},
      {0x4000, "\x81\x80\x00"s},
      {0xFFFFFFFFu, "\x8F\xFF\xFF\xFF\x7F"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeUintvar(c.value), c.bytes) << c.value;
    size_t pos = 0;
    EXPECT_EQ(DecodeUintvar(c.bytes, pos), c.value);
    EXPECT_EQ(pos, c.bytes.size());
  }
}

TEST(WspPdu, BadUintvars) {
  for (std::string bad : {""s, "\x81"s, "\x80\x80\x80\x80\x80\x00"s, "\x9F\xFF\xFF\xFF\x7F"s}) {
    size_t pos = 0;
    EXPECT_FALSE(DecodeUintvar(bad, pos).has_value()) << testing::PrintToString(bad);
  }
}

TEST(WspPdu, GetCarriesTidTypeLengthUriAndAccept) {
  EXPECT_EQ(EncodeGet(7, "http://a/"), "\x07\x40\x09http://a/\x80\x80"s);
  std::string longUri(200, 'u');
  EXPECT_EQ(EncodeGet(0xFF, longUri), "\xFF\x40\x81\x48"s + longUri + "\x80\x80");
}

TEST(WspPdu, Replies) {
  struct Case {
    const char* what;
    std::string datagram;
    int status;
    std::string type, headers, body;
  } cases[] = {
      {"short-integer content type", "\x05\x04\x20\x01\x82hello"s, 200, "text/html", "", "hello"},
      {"text content type and a header", "\x06\x04\x44\x0Ftext/x-thing\0\x80\x01"s + "ab", 404, "text/x-thing",
       "\x80\x01", "ab"},
      {"value-length content type with a parameter", "\x01\x04\x62\x04\x03\x83\x81\x83"s + "x", 502, "text/plain",
       "", "x"},
      {"no headers at all", "\x01\x04\x60\x00"s, 500, "", "", ""},
      {"unassigned status byte", "\x01\x04\x7F\x00"s, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    auto r = DecodeReply(c.datagram);
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(r->tid, (uint8_t)c.datagram[0]) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
    EXPECT_EQ(r->contentType, c.type) << c.what;
    EXPECT_EQ(r->headers, c.headers) << c.what;
    EXPECT_EQ(r->body, c.body) << c.what;
  }
}

TEST(WspPdu, MalformedRepliesAreRefused) {
  struct Case {
    const char* what;
    std::string datagram;
  } cases[] = {
      {"empty", ""},
      {"too short", "\x01\x04\x20"s},
      {"a Get, not a Reply", "\x01\x40\x01\x61"s},
      {"headers longer than the datagram", "\x01\x04\x20\x05\x82"s},
      {"headers length runs off", "\x01\x04\x20\x81"s},
      {"text content type without its NUL", "\x01\x04\x20\x03txt"s},
      {"value length past the headers", "\x01\x04\x20\x02\x05\x83"s},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeReply(c.datagram).has_value()) << c.what;
}

TEST(WspPdu, StatusCodesBothWays) {
  struct Case {
    uint8_t wsp;
    int http;
  } cases[] = {{0x10, 100}, {0x20, 200}, {0x26, 206}, {0x31, 301}, {0x37, 307}, {0x40, 400},
               {0x44, 404}, {0x4F, 415}, {0x50, 416}, {0x51, 417}, {0x60, 500}, {0x65, 505}};
  for (const Case& c : cases) {
    EXPECT_EQ(HttpStatus(c.wsp), c.http);
    EXPECT_EQ(WspStatus(c.http), c.wsp);
  }
  for (uint8_t unassigned : {0x00, 0x12, 0x27, 0x36, 0x52, 0x66, 0x70, 0xFF}) EXPECT_EQ(HttpStatus(unassigned), 0);
  EXPECT_EQ(WspStatus(299), 0);
}

TEST(GatewayAddress, Forms) {
  struct Case {
    const char* text;
    bool ok;
    bool http;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"10.0.0.1", true, false, "10.0.0.1", 9200},
      {" 010.000.001.002 ", true, false, "10.0.1.2", 9200},
      {"127.0.0.1:9201", true, false, "127.0.0.1", 9201},
      {"http:proxy.example:8080/x", true, true, "proxy.example", 8080},
      {"HTTP://10.1.1.1", true, true, "10.1.1.1", 80},
      {"256.0.0.1", false, false, "", 0},
      {"10.0.0", false, false, "", 0},
      {"10.0.0.1.5", false, false, "", 0},
      {"10.0.0.1:0", false, false, "", 0},
      {"10.0.0.1:65536", false, false, "", 0},
      {"10.0.0.1:", false, false, "", 0},
      {"wap.example", false, false, "", 0},
      {"http:", false, false, "", 0},
      {"http://h:x", false, false, "", 0},
      {"", false, false, "", 0},
  };
  for (const Case& c : cases) {
    auto g = ParseGateway(c.text);
    ASSERT_EQ(g.has_value(), c.ok) << c.text;
    if (!g) continue;
    EXPECT_EQ(g->http, c.http) << c.text;
    EXPECT_EQ(g->host, c.host) << c.text;
    EXPECT_EQ(g->port, c.port) << c.text;
  }
}
}  // namespace
