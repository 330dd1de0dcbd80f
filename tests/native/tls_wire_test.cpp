// The bounded loops under a TLS session on a fake clock: a peer that
// trickles its record, or takes our bytes one at a time, ends at the deadline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlls/tlslink/core/wire.h"

namespace {
using namespace tarvex::tls;

// A peer that offers (or takes) one byte every `everyMs` of fake time.
class TricklingWire : public Wire {
 public:
  uint64_t now = 0;
  uint64_t everyMs = 29000;
  size_t bytes = 1000;  // what the peer has to give
  bool closeAfter = false;
  uint64_t NowMs() override { return now; }
  int WaitReadable(uint64_t ms) override { return Wait(ms, bytes > 0 || closeAfter); }
  int WaitWritable(uint64_t ms) override { return Wait(ms, true); }
  int Read(char* buffer, int size) override {
    if (bytes == 0) return 0;
    --bytes;
    buffer[0] = 'x';
    (void)size;
    return 1;
  }
  int Write(const char*, int, uint64_t) override { return 1; }

 private:
  int Wait(uint64_t ms, bool something) {
    if (something && everyMs <= ms) {
      now += everyMs;
      return 1;
    }
    now += ms;
    return 0;
  }
};

TEST(TlsWire, ATrickledRecordEndsAtTheCallsDeadline) {
  TricklingWire w;
  std::vector<char> in;
  EXPECT_EQ(ReadWithin(w, 30000, in, [&] { return in.size() >= 100; }), ReadResult::kTimeout);
  EXPECT_EQ(w.now, 30000u);
  EXPECT_EQ(in.size(), 1u);  // the second byte would have come after the deadline

  // the same record at one byte a second is whole in time
  TricklingWire fast;
  fast.everyMs = 100;
  in.clear();
  EXPECT_EQ(ReadWithin(fast, 30000, in, [&] { return in.size() >= 100; }), ReadResult::kData);
  EXPECT_EQ(fast.now, 10000u);

  // a close before the record is whole
  TricklingWire closing;
  closing.everyMs = 1;
  closing.bytes = 3;
  closing.closeAfter = true;
  in.clear();
  EXPECT_EQ(ReadWithin(closing, 30000, in, [&] { return in.size() >= 100; }), ReadResult::kClosed);
}

TEST(TlsWire, APeerTakingOneByteAtATimeEndsTheSendAtTheDeadline) {
  TricklingWire w;
  std::string data(100, 'd');
  EXPECT_FALSE(WriteAll(w, 30000, data.data(), data.size()));
  EXPECT_LE(w.now, 30000u);
  TricklingWire fast;
  fast.everyMs = 10;
  EXPECT_TRUE(WriteAll(fast, 30000, data.data(), data.size()));
  EXPECT_EQ(fast.now, 1000u);
}
}  // namespace
