#include "server/web_rules.h"
#include "server/smpp_server_charset.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvex;

TEST(WebRules, PortFields) {
  struct Case {
    const char* text;
    unsigned port;
  } cases[] = {{"8800", 8800}, {" 80", 80}, {"443x", 443}, {"", 0},      {"x1", 0},
               {"0", 0},       {"65535", 65535}, {"65536", 0}, {"99999999999999", 0}, {"-1", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParsePort(c.text), c.port) << '"' << c.text << '"';
  EXPECT_EQ(PortText(0), "");
  EXPECT_EQ(PortText(25), "25");
}

TEST(WebRules, WebPortShownAtCreation) {
  struct Case {
    bool present;
    const char* stored;
    bool sslShown;
    const char* shown;
  } cases[] = {
      {false, "", false, "8800"}, {false, "", true, ""},       {true, "", false, ""},
      {true, "0", false, ""},     {true, "abc", false, ""},    {true, "080", true, "80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WebPortShown(c.present, c.stored, c.sslShown), c.shown) << c.present << '"' << c.stored << '"';
}

TEST(WebRules, PortCheckOfApply) {
  constexpr const char* kRequired = "A port number is required to enable the web interface";
  constexpr const char* kUnique = "Port numbers must be unique";
  struct Case {
    unsigned web, ssl, smpp, smppSsl;
    PortField focus;
    const char* message;
  } cases[] = {
      {8800, 0, 0, 0, PortField::None, nullptr},
      {0, 443, 0, 0, PortField::None, nullptr},
      {0, 0, 2775, 0, PortField::WebPort, kRequired},
      {443, 443, 0, 0, PortField::WebPortSsl, kUnique},
      {8800, 0, 8800, 0, PortField::SmppPort, kUnique},
      {8800, 443, 443, 0, PortField::SmppPort, kUnique},
      {8800, 0, 2775, 2775, PortField::SmppPortSsl, kUnique},
      {8800, 443, 0, 443, PortField::SmppPortSsl, kUnique},
      {8800, 0, 0, 8800, PortField::SmppPortSsl, kUnique},
      {8800, 443, 2775, 2776, PortField::None, nullptr},
  };
  for (const Case& c : cases) {
    PortCheck r = CheckPorts(c.web, c.ssl, c.smpp, c.smppSsl);
    EXPECT_EQ(r.focus, c.focus) << c.web << ' ' << c.ssl << ' ' << c.smpp << ' ' << c.smppSsl;
    EXPECT_STREQ(r.message, c.message) << c.web << ' ' << c.ssl << ' ' << c.smpp << ' ' << c.smppSsl;
  }
}

TEST(WebRules, WebInterfaceAddress) {
  EXPECT_EQ(WebInterfaceUrl("", ""), "http://127.0.0.1:8800/");
  EXPECT_EQ(WebInterfaceUrl("", "0"), "http://127.0.0.1:8800/");
  EXPECT_EQ(WebInterfaceUrl("10.1.2.3", "8080"), "http://10.1.2.3:8080/");
}

TEST(SmppServerCharset, StoredKeysSelectAnEntry) {
  struct Case {
    const char* charset;
    const char* def;
    const char* item;
  } cases[] = {
      {"", "", "Default"},
      {"IA5", "", "IA5 (GSM)"},
      {"ia5", "Yes", "IA5 (GSM)"},
      {"iso-8859-1", "", "iso-8859-1 (Latin)"},
      {"ISO-8859-1", "yes", "iso-8859-1 as Default"},
      {"iso-8859-1", "No", "iso-8859-1 (Latin)"},
      {"ISO-8859-15", "", "iso-8859-15 (Latin-9)"},
      {"Roman8", "", "Default"},
      {"iso-8859-1 ", "", "Default"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(kServerCharsets[ServerCharsetIndex(c.charset, c.def)].item, c.item) << c.charset << '/' << c.def;
}

TEST(SmppServerCharset, EveryEntryReadsBackAsItself) {
  for (size_t i = 0; i < kServerCharsets.size(); ++i)
    EXPECT_EQ(ServerCharsetIndex(kServerCharsets[i].charset, kServerCharsets[i].charsetDefault), i);
}
}  // namespace
