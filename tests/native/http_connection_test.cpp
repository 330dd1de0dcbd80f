#include <gtest/gtest.h>

#include "smsc/http_templates.h"
#include "smsc/http_url.h"
#include "smsc/login_fields.h"

namespace {
using namespace tarvex::smsc;

TEST(HttpUrl, SplitAndRebuild) {
  struct Case {
    const char* field;
    bool ssl;
    const char* host;
    unsigned port;
    const char* rootUrl;
    const char* shownAgain;
  } cases[] = {
      {"https://h.example/api/send", true, "h.example", 443, "api/send", "https://h.example/api/send"},
      {"http://h.example:8080", false, "h.example", 8080, "", "http://h.example:8080/"},
      {"HTTPS://H:8443/x?a=1&b=/2", true, "H", 8443, "x?a=1&b=/2", "https://H:8443/x?a=1&b=/2"},
      {"h/p", false, "h", 80, "p", "http://h/p"},
      {"http://h:80/", false, "h", 80, "", "http://h/"},
      {"http://h:443/", false, "h", 443, "", "http://h:443/"},
      {"https://h:80//deep", true, "h", 80, "/deep", "https://h:80/deep"},
      {"http://h:abc/x", false, "h", 80, "x", "http://h/x"},
      {"http://h:0/x", false, "h", 80, "x", "http://h/x"},
  };
  for (const Case& c : cases) {
    ServerUrl u;
    ASSERT_EQ(SplitServerUrl(c.field, &u), UrlCheck::Ok) << c.field;
    EXPECT_EQ(u.ssl, c.ssl) << c.field;
    EXPECT_EQ(u.host, c.host) << c.field;
    EXPECT_EQ(u.port, c.port) << c.field;
    EXPECT_EQ(u.rootUrl, c.rootUrl) << c.field;
    EXPECT_EQ(BuildServerUrl(u.ssl, u.host, u.port, u.rootUrl), c.shownAgain) << c.field;
  }
}

TEST(HttpUrl, RefusedUrlsAndLimits) {
  ServerUrl u;
  EXPECT_EQ(SplitServerUrl("", &u), UrlCheck::Empty);
  EXPECT_EQ(SplitServerUrl("https://", &u), UrlCheck::NoHost);
  EXPECT_EQ(SplitServerUrl("http://:8080/x", &u), UrlCheck::NoHost);
  EXPECT_EQ(SplitServerUrl("http://h:65536/", &u), UrlCheck::BadPort);
  EXPECT_EQ(SplitServerUrl("http://h:99999999999999/", &u), UrlCheck::BadPort);
  ASSERT_EQ(SplitServerUrl("http://h:65535/", &u), UrlCheck::Ok);
  EXPECT_EQ(u.port, 65535u);
  ASSERT_EQ(SplitServerUrl("http://h/" + std::string(300, 'p'), &u), UrlCheck::Ok);
  EXPECT_EQ(u.rootUrl, std::string(249, 'p'));
}

TEST(HttpUrl, Proxy) {
  struct Case {
    const char* field;
    ProxyCheck check;
    const char* host;
    unsigned port;
  } cases[] = {{"proxy", ProxyCheck::Ok, "proxy", 80},          {"proxy:3128", ProxyCheck::Ok, "proxy", 3128},
               {"10.0.0.1:0", ProxyCheck::Ok, "10.0.0.1", 80},  {"", ProxyCheck::Empty, "", 80},
               {":3128", ProxyCheck::Empty, "", 3128},          {"p:70000", ProxyCheck::BadPort, "p", 80}};
  for (const Case& c : cases) {
    Proxy p;
    EXPECT_EQ(SplitProxy(c.field, &p), c.check) << c.field;
    if (c.check == ProxyCheck::Ok) {
      EXPECT_EQ(p.host, c.host) << c.field;
      EXPECT_EQ(p.port, c.port) << c.field;
    }
  }
}

TEST(HttpTemplates, Checks) {
  const std::string phone = "Template must contain @@PhoneNumber@@ parameter!";
  const std::string data = "Template must contain @@Text@@ or @@Data@@ or @@DataBin@@ parameter!";
  const std::string udh = "Template must contain @@UDH@@ or @@UDHBin@@ parameter!";
  struct Case {
    const char* tmpl;
    TemplateKind kind;
    std::string message;  // "" passes
  } cases[] = {
      {"", TemplateKind::Text, "Field is required"},
      {"", TemplateKind::Binary, "Field is required"},
      {"/s?to=@@phonenumber@@&m=@@TEXT@@", TemplateKind::Text, ""},
      {"/s?m=@@Text@@", TemplateKind::Text, phone},
      {"/s?to=@@PhoneNumber@@", TemplateKind::Text, data},
      {"/s?to=@@PhoneNumber@@&d=@@DataBin@@", TemplateKind::Text, ""},
      {"/x?n=@@PhoneNumber@@&d=@@DataBin@@", TemplateKind::Binary, ""},
      {"/x?n=@@PhoneNumber@@&d=@@Data@@", TemplateKind::Binary, udh},
      {"/x?n=@@PhoneNumber@@&d=@@Data@@&u=@@udhbin@@", TemplateKind::Binary, ""},
      {"/x?n=@@PhoneNumber@@&u=@@UDH@@", TemplateKind::Binary, data},
      {"/x?n=@@PhoneNumber@@&d=@@Data", TemplateKind::Text, data},
  };
  for (const Case& c : cases) {
    auto m = CheckTemplate(c.tmpl, c.kind);
    EXPECT_EQ(m.value_or(""), c.message) << c.tmpl;
  }
  // the built-in templates pass their own checks
  for (const char* name : {"Tarvex SMS", "BT Ignite"}) {
    const BuiltInServer* b = FindBuiltInServer(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_FALSE(CheckTemplate(b->textTemplate, TemplateKind::Text)) << name;
    EXPECT_FALSE(CheckTemplate(b->binaryTemplate, TemplateKind::Binary)) << name;
  }
  EXPECT_EQ(FindBuiltInServer("Custom"), nullptr);
  EXPECT_TRUE(IsBuiltInServerType("custom"));
}

TEST(HttpTemplates, ProfileNames) {
  EXPECT_EQ(ProfileNames({"Zeta", ".hidden", "Acme"}, {"acme", "Beta", ".git", "Custom"}),
            (std::vector<std::string>{"Zeta", "Acme", "Beta"}));
  EXPECT_TRUE(ProfileNames({}, {}).empty());
}

TEST(HttpTemplates, ProfileFillsOnlyWhatItGives) {
  ProfileFields f = ReadProfile(SectionValues({{"HostName", "sms.acme"},
                                               {"HostPort", "8443"},
                                               {"UseSSL", "Yes"},
                                               {"RootURL", "/send"},
                                               {"UserName", "acme"},
                                               {"HTTPUseAuth", "No"},
                                               {"SenderAddress", "ACME"},
                                               {"ThreadCount", "4"},
                                               {"LongTextAsText", "Yes"},
                                               {"Charset", "iso-8859-1"}}));
  EXPECT_EQ(f.url.value_or(""), "https://sms.acme:8443/send");
  EXPECT_EQ(f.userName.value_or(""), "acme");
  EXPECT_FALSE(f.password);
  EXPECT_EQ(f.authorization, std::optional<bool>(false));
  EXPECT_FALSE(f.removePlus);
  EXPECT_EQ(f.senderAddress.value_or(""), "ACME");
  EXPECT_EQ(f.senderOverride, std::optional<bool>(true));
  EXPECT_EQ(f.threadCount.value_or(""), "4");
  EXPECT_EQ(f.longTextAsText, std::optional<bool>(false));
  EXPECT_FALSE(f.unicodeAsText);
  EXPECT_EQ(f.charset.value_or(""), "iso-8859-1");
  EXPECT_EQ(f.proxy, "");

  ProfileFields none = ReadProfile(SectionValues({{"HostPort", "1"}, {"HTTPProxy", "p:3128"}}));
  EXPECT_FALSE(none.url);
  EXPECT_FALSE(none.userName);
  EXPECT_EQ(none.proxy, "p:3128");
}

TEST(HttpTemplates, CharsetAndThreadCount) {
  std::vector<std::string> sets = {"big5", "utf-8", "iso-8859-1"};
  EXPECT_EQ(CharsetIndex(sets, ""), 1);
  EXPECT_EQ(CharsetIndex(sets, "ISO-8859-1"), 2);
  EXPECT_EQ(CharsetIndex(sets, "klingon"), 0);
  EXPECT_EQ(CharsetIndex({}, ""), -1);
  struct Case {
    const char* field;
    const char* stored;
  } cases[] = {{"0", "1"}, {"abc", "1"}, {"", "1"}, {"5", "5"}, {" 12x", "12"}, {"-3", "1"}};
  for (const Case& c : cases) EXPECT_EQ(ThreadCountValue(c.field), c.stored) << c.field;
}

TEST(LoginFields, KeepAlive) {
  struct Case {
    const char* field;
    const char* stored;
  } cases[] = {{"0", ""}, {"", ""}, {"x", ""}, {"30", "30"}, {"007", "7"}, {"99999999999", "4294967295"}};
  for (const Case& c : cases) EXPECT_EQ(KeepAliveValue(c.field), c.stored) << c.field;
}

TEST(LoginFields, UcpPorts) {
  struct Case {
    bool receiving;
    const char* receivePort;
    const char* localPort;
    UcpPortField bad;
    unsigned local, receive;
  } cases[] = {
      {false, "5001", "", UcpPortField::None, 0, 0},
      {false, "0", "6000", UcpPortField::None, 6000, 0},
      {true, "5001", "", UcpPortField::None, 0, 5001},
      {true, "", "", UcpPortField::None, 0, 0},
      {true, "0", "70000", UcpPortField::ReceivePort, 0, 0},
      {true, "65536", "", UcpPortField::ReceivePort, 0, 0},
      {true, "5001", "70000", UcpPortField::LocalPort, 0, 0},
      {false, "", "abc", UcpPortField::LocalPort, 0, 0},
      {false, "", "65535", UcpPortField::None, 65535, 0},
  };
  for (const Case& c : cases) {
    UcpPorts p;
    EXPECT_EQ(CheckUcpPorts(c.receiving, c.receivePort, c.localPort, &p), c.bad) << c.receivePort << "/" << c.localPort;
    if (c.bad == UcpPortField::None) {
      EXPECT_EQ(p.local, c.local);
      EXPECT_EQ(p.receive, c.receive);
    }
  }
  EXPECT_EQ(PortValue(0), "");
  EXPECT_EQ(PortValue(6000), "6000");
}
}  // namespace
