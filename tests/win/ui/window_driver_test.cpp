// The window driver itself: steps run in order on the windows they wait for,
// a window a step leaves open is cancelled, and a step whose window never
// comes gives the driver up and cancels what opened meanwhile, so the test
// goes on instead of hanging.
#include "tests/support/window_driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/controls.h"

namespace {
using namespace tarvex::test;

TEST(WindowDriver, StepsRunInOrderOnTheWindowsTheyWaitFor) {
  int first = 0, second = 0;
  WindowDriver driver;
  driver.When("Driver First", [](HWND box) { PostClick(box, IDOK); });
  driver.When("Driver Second", [](HWND box) { PostClick(box, IDNO); });
  first = MessageBoxA(nullptr, "one", "Driver First", MB_OKCANCEL);
  second = MessageBoxA(nullptr, "two", "Driver Second", MB_YESNO);
  EXPECT_EQ(first, IDOK);
  EXPECT_EQ(second, IDNO);
  EXPECT_EQ(driver.Ran(), 2u);
  EXPECT_EQ(driver.Pending(), 0u);
  EXPECT_FALSE(driver.GaveUp());
}

TEST(WindowDriver, DriveModalCancelsWhatTheStepLeavesOpen) {
  struct Case {
    const char* caption;  // the window the step waits for
    bool opened;
  } cases[] = {{"Driver Modal", true}, {"Driver Absent", false}};
  for (const Case& c : cases) {
    int answer = 0;
    bool stepRan = false;
    bool opened = DriveModal([&] { answer = MessageBoxA(nullptr, "text", "Driver Modal", MB_OKCANCEL); }, c.caption,
                             [&](HWND) { stepRan = true; });
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(stepRan, c.opened);
    // left open by the step, or never found: cancelled either way
    EXPECT_EQ(answer, IDCANCEL);
  }
}

TEST(WindowDriver, GivingUpCancelsWhatOpenedMeanwhile) {
  WindowDriver driver(20, 300);
  bool stepRan = false;
  driver.When("Driver Never", [&](HWND) { stepRan = true; });
  int answer = MessageBoxA(nullptr, "text", "Driver Other", MB_OKCANCEL);
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(driver.GaveUp());
  EXPECT_FALSE(stepRan);
  EXPECT_EQ(driver.Pending(), 1u);
  EXPECT_EQ(driver.Ran(), 0u);
}
}  // namespace
