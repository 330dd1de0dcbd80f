#include <gtest/gtest.h>

#include <string>

#include "base/modem_share_rules.h"

namespace {
using namespace tarvex::modemshare;

TEST(ModemShare, KeyOfADeviceName) {
  struct Case {
    std::string name;
    std::string key;
  } cases[] = {
      {"COM3:", "COM3"},
      {"com3", "COM3"},
      {"\\\\.\\COM3", "COM3"},
      {"COM03:", "COM3"},
      {"COM0:", "COM0"},
      {"COM55:\tSaveRoute=COM55:\tPIN=1", "COM55"},
      {"  Nokia 30  ", "NOKIA 30"},
      {"Standard 33600 bps Modem", "STANDARD 33600 BPS MODEM"},
      {"COM:", "COM:"},  // no digits: not a port, kept as a name
      {"COM3x:", "COM3X:"},
      {"a\\b/c", "A_B_C"},
      {std::string("x\x01y", 3), "X_Y"},
      {"", ""},
      {"\tPIN=1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ModemKey(c.name), c.key) << c.name;
}

TEST(ModemShare, LongNamesStayDistinctAndBounded) {
  std::string a(300, 'm'), b = a;
  b[290] = 'n';
  std::string ka = ModemKey(a), kb = ModemKey(b);
  EXPECT_LE(ka.size(), 160u);
  EXPECT_NE(ka, kb);
  EXPECT_EQ(ka, ModemKey(std::string(300, 'M')));  // still without case
  EXPECT_EQ(ka.substr(0, 151), std::string(151, 'M'));
}

TEST(ModemShare, ObjectNames) {
  EXPECT_EQ(LockObjectName("COM3"), "TarvexSMS.Modem.COM3");
  EXPECT_EQ(RequestObjectName("COM3"), "TarvexSMS.ModemRequest.COM3");
}
}  // namespace
