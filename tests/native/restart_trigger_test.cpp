#include "service/restart_trigger.h"

#include <gtest/gtest.h>

namespace {
TEST(RestartTrigger, FourteenDigitsThatGrowWithTime) {
  EXPECT_EQ(tarvex::RestartTriggerText(2026, 1, 2, 3, 4, 5), "20260102030405");
  EXPECT_EQ(tarvex::RestartTriggerText(2026, 12, 31, 23, 59, 59), "20261231235959");
  // a later second compares greater as text and as number
  EXPECT_LT(tarvex::RestartTriggerText(2026, 12, 31, 23, 59, 59), tarvex::RestartTriggerText(2027, 1, 1, 0, 0, 0));
}
}  // namespace
