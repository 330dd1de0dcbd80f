// Windows Sockets for the whole test program: include once per program
// that opens sockets (registers a gtest environment).
#pragma once
#include <winsock2.h>

#include <gtest/gtest.h>

namespace tarvex::test {
class WinsockEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    WSADATA d;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &d), 0);
  }
  void TearDown() override { WSACleanup(); }
};
inline testing::Environment* const g_winsockEnvironment =
    testing::AddGlobalTestEnvironment(new WinsockEnvironment);
}  // namespace tarvex::test
