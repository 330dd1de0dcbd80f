// Start-up of the process as the program does it, on this thread.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include "app/startup.h"

namespace {
TEST(Startup, ComIsReadyOnTheGuiThreadForTheShellCalls) {
  ASSERT_TRUE(tarvex::PrepareProcess());
  // already initialised, single-threaded: a second initialisation only counts up
  HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(again, S_FALSE);
  if (SUCCEEDED(again)) CoUninitialize();
  tarvex::ReleaseProcess();
  // and released again with the process's other resources
  HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(after, S_OK);
  if (SUCCEEDED(after)) CoUninitialize();
}
}  // namespace
