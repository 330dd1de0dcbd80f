#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modem/telnet_prompt.h"

namespace {
using namespace tarvex::modem;
using Bytes = std::string;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::string Joined(const std::vector<std::string>& replies) {
  std::string all;
  for (const std::string& r : replies) {
    EXPECT_EQ(r.size(), 3u);
    all += r;
  }
  return all;
}

TEST(TelnetFilter, CommandsAtTheFront) {
  struct Case {
    const char* what;
    std::vector<Bytes> reads;  // each read is fed to one filter in turn
    Bytes replies;
    Bytes left;
  } cases[] = {
      {"DO ECHO: the offer first, then WONT", {B({255, 253, 1})},
       B({255, 253, 3, 255, 251, 3, 255, 252, 1}), ""},
      {"a later DO SGA in the same wait: WILL only",
       {B({255, 253, 1}), B({255, 253, 3})},
       B({255, 253, 3, 255, 251, 3, 255, 252, 1, 255, 251, 3}), ""},
      {"DO option 0 answered with all three bytes", {B({255, 253, 0})},
       B({255, 253, 3, 255, 251, 3, 255, 252, 0}), ""},
      {"DONT: WONT, no offer", {B({255, 254, 24})}, B({255, 252, 24}), ""},
      {"WILL ECHO and WONT: no answer", {B({255, 251, 1, 255, 252, 5}) + "login:"}, "", "login:"},
      {"two-byte commands", {B({255, 249, 255, 241, 255, 246, 255, 240}) + "x"}, "", "x"},
      {"SB..SE removed through SE", {B({255, 250, 24, 1, 255, 240}) + "User:"}, "", "User:"},
      {"SB without SE: everything received", {B({255, 250, 24, 1}) + "Login"}, "", ""},
      {"split DO waits for its option", {B({255, 253}), B({1}) + "ok"},
       B({255, 253, 3, 255, 251, 3, 255, 252, 1}), "ok"},
      {"lone IAC waits", {B({255}), B({251, 1}) + "A"}, "", "A"},
      {"escaped 255 stays as data", {B({255, 255, 255, 253, 1})}, "", B({255, 255, 255, 253, 1})},
      {"IAC and a data byte stays", {B({255, 65, 66})}, "", B({255, 65, 66})},
      {"commands after data stay in the data", {"log" + B({255, 253, 1}) + "in"}, "",
       "log" + B({255, 253, 1}) + "in"},
  };
  for (const Case& c : cases) {
    TelnetFilter filter;
    std::string data;
    std::vector<std::string> replies;
    for (const Bytes& read : c.reads) {
      data += read;
      filter.Consume(data, replies);
    }
    EXPECT_EQ(Joined(replies), c.replies) << c.what;
    EXPECT_EQ(data, c.left) << c.what;
  }
}

TEST(TelnetFilter, OfferOncePerWait) {
  // Each wait is a new filter: the offer goes out again.
  for (int wait = 0; wait < 2; ++wait) {
    TelnetFilter filter;
    std::string data = B({255, 253, 31, 255, 253, 1});
    std::vector<std::string> replies;
    filter.Consume(data, replies);
    EXPECT_EQ(Joined(replies), B({255, 253, 3, 255, 251, 3, 255, 252, 31, 255, 252, 1}));
  }
}

TEST(PromptSearch, Alternatives) {
  struct Case {
    const char* pattern;
    const char* data;
    bool found;
  } cases[] = {
      {"Username+++User name+++User+++Login", "User name: ", true},
      {"Username+++User name+++User+++Login", "\r\nlogin: ", false},
      {"Username+++User name+++User+++Login", "Login: ", true},
      {"Password+++pass", "Password: ", true},
      {"Password+++pass", "enter pass: ", true},
      {"Password+++pass", "PASSWORD: ", false},
      {"OK", "\r\nOK\r\n", true},
      {"OK", "ok", false},
      {"\r\n>", "modem\r\n> ", true},
      {"a+++b", "+++", false},
      {"a+++++b", "b", false},     // "a", then an empty alternative ends the list
      {"+++OK", "OK", false},      // the first alternative is empty
      {"", "anything", false},
      {"OK", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPrompt(c.data, PromptAlternatives(c.pattern)), c.found)
        << c.pattern << " in " << c.data;
  EXPECT_EQ(PromptAlternatives(std::string(1100, 'x')).at(0).size(), kPromptPatternMax);
  EXPECT_TRUE(AsksForLogin("\r\nlogin: "));
  EXPECT_TRUE(AsksForLogin("USERNAME"));
  EXPECT_FALSE(AsksForLogin("Password: "));
}

TEST(PromptWait, SearchesAfterTheCommandsAndKeepsRoom) {
  PromptWait wait("OK");
  std::vector<std::string> replies;
  EXPECT_FALSE(wait.Feed(B({255, 253, 1}) + "O", replies));
  EXPECT_TRUE(wait.Feed("K", replies));
  EXPECT_EQ(wait.Data(), "OK");
  EXPECT_EQ(Joined(replies), B({255, 253, 3, 255, 251, 3, 255, 252, 1}));

  // A chatty banner larger than the buffer still lets a later prompt through.
  PromptWait login("Login");
  std::vector<std::string> none;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(login.Feed(std::string(login.Room(), 'b'), none));
    EXPECT_GT(login.Room(), 0u);
  }
  EXPECT_TRUE(login.Feed("Login: ", none));
  EXPECT_LT(login.Data().size(), kPromptBufferSize);
}
}  // namespace

#include "modem/ip_modem_address.h"

namespace {
TEST(IpModemAddress, HostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    unsigned port;
  } cases[] = {
      {"127.0.0.1:2323", true, "127.0.0.1", 2323},
      {"host#2:23", true, "host#2", 23},
      {"h:23:24", true, "h", 23},
      {"h:23x", true, "h", 23},
      {"127.0.0.1", false, "", 0},
      {"h:0", false, "", 0},
      {"h:", false, "", 0},
      {"h:x", false, "", 0},
      {"h:65536", false, "", 0},
      {"h:4294967319", false, "", 0},  // would wrap to 23
  };
  for (const Case& c : cases) {
    tarvex::modem::IpModemAddress a;
    EXPECT_EQ(tarvex::modem::ParseIpModemAddress(c.text, &a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a.host, c.host) << c.text;
      EXPECT_EQ(a.port, c.port) << c.text;
    }
  }
}
}  // namespace
