#include "net/stx_etx.h"

#include <gtest/gtest.h>

#include "tests/native/scripted_transport.h"

namespace {
using namespace tarvex::net;
using tarvex::test::ScriptedTransport;

struct Outcome {
  std::vector<std::string> frames;
  ReadStatus last;
};

Outcome ReadAll(std::deque<std::string> pieces, FrameLimits limits = {}) {
  ScriptedTransport t(std::move(pieces), true);
  FrameReader r(t, limits);
  Outcome o;
  std::string body;
  while ((o.last = r.Next(1000, &body)) == ReadStatus::Frame) o.frames.push_back(body);
  return o;
}

TEST(StxEtxFrames, Reading) {
  FrameLimits small{8, 4};
  struct Case {
    const char* name;
    std::deque<std::string> pieces;
    std::vector<std::string> frames;
    ReadStatus last;
  } cases[] = {
      {"one frame", {"\x02" "abc\x03"}, {"abc"}, ReadStatus::Closed},
      {"byte by byte", {"\x02", "a", "b", "\x03"}, {"ab"}, ReadStatus::Closed},
      {"two frames in one read", {"\x02" "a\x03\x02" "b\x03"}, {"a", "b"}, ReadStatus::Closed},
      {"short banner before the frame", {"hi\r\n\x02" "a\x03"}, {"a"}, ReadStatus::Closed},
      {"empty body", {"\x02\x03"}, {""}, ReadStatus::Closed},
      {"close inside a frame", {"\x02" "abc"}, {}, ReadStatus::Closed},
      {"restarted frame counts as junk", {"\x02" "ab\x02" "c\x03"}, {"c"}, ReadStatus::Closed},
      {"body at the limit", {"\x02" "12345678\x03"}, {"12345678"}, ReadStatus::Closed},
      {"body over the limit", {"\x02" "123456789\x03"}, {}, ReadStatus::Oversized},
      {"junk over the limit", {"12345\x02" "a\x03"}, {}, ReadStatus::Garbage},
      {"junk between frames adds up", {"12\x02" "a\x03" "345\x02" "b\x03"}, {"a"}, ReadStatus::Garbage},
  };
  for (const Case& c : cases) {
    Outcome o = ReadAll(c.pieces, small);
    EXPECT_EQ(o.frames, c.frames) << c.name;
    EXPECT_EQ(o.last, c.last) << c.name;
  }
}

TEST(StxEtxFrames, SilentPeerEndsAtTheDeadline) {
  ScriptedTransport t({"\x02" "partial"}, false);
  FrameReader r(t);
  std::string body;
  EXPECT_EQ(r.Next(30000, &body), ReadStatus::Timeout);
  EXPECT_EQ(t.NowMs(), 30000u);
}
}  // namespace
