// All-or-nothing binding, with DLLs built for the test.
#include "contracts/loader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/datadirs.h"
#include "tests/support/test_env.h"
#include "win/config.h"

namespace {
std::string Fixture(const char* kind) { return tarvex::test::OriginBinDir() + "fixtures\\" + kind + "\\SMPPLINK.DLL"; }

const std::initializer_list<const char*> kSmppNames = {"SMPPSetDebugMode", "SMPPBind",    "SMPPSubmitMessage",
                                                       "SMPPUnbind",       "SMPPConnect", "SMPPErrorText"};

TEST(BindLibrary, CompleteLibraryIsBound) {
  FARPROC p[6] = {};
  HMODULE m = tarvex::BindLibrary(Fixture("full").c_str(), kSmppNames, p);
  ASSERT_NE(m, nullptr);
  for (FARPROC f : p) EXPECT_NE(f, nullptr);
  auto setDebug = reinterpret_cast<void (*)(int)>(p[0]);
  auto errorText = reinterpret_cast<const char* (*)(int)>(p[5]);
  setDebug(1);
  EXPECT_STREQ(errorText(0), "debug on");
  FreeLibrary(m);
}

TEST(BindLibrary, OneMissingEntryPointMeansAbsentAndUnloaded) {
  FARPROC p[6] = {};
  std::string path = Fixture("partial");
  ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  HMODULE m = tarvex::BindLibrary(path.c_str(), kSmppNames, p);
  EXPECT_EQ(m, nullptr);
  for (FARPROC f : p) EXPECT_EQ(f, nullptr);
  EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr) << "the library must be unloaded again";
}

TEST(BindLibrary, MissingFileMeansAbsent) {
  FARPROC p[6] = {};
  EXPECT_EQ(tarvex::BindLibrary("NOSUCHLIB.DLL", kSmppNames, p), nullptr);
}

TEST(BindLibrary, OptionalNamesMayBeMissing) {
  FARPROC p[1] = {};
  FARPROC o[2] = {};
  HMODULE m = tarvex::BindLibrary(Fixture("partial").c_str(), {"SMPPBind"}, p, {"SMPPErrorText", "SMPPUnbind"}, o);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(o[0], nullptr);
  EXPECT_NE(o[1], nullptr);
  FreeLibrary(m);
}
}  // namespace
