#include "monitor/event_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace tarvex;
using namespace tarvex::event_layout;
using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

struct Rec {
  uint32_t number;
  uint16_t type;
  std::string source;
  std::vector<std::string> strings;
  uint32_t time = 1700000000;
};

// One record in the documented layout: header, source, computer name,
// strings, padding to 4 bytes, closing length.
Bytes Record(const Rec& r) {
  Bytes b(kHeaderSize, 0);
  for (char c : r.source) b.push_back(uint8_t(c));
  b.push_back(0);
  for (char c : std::string("HOST")) b.push_back(uint8_t(c));
  b.push_back(0);
  size_t strings = b.size();
  for (const std::string& s : r.strings) {
    for (char c : s) b.push_back(uint8_t(c));
    b.push_back(0);
  }
  while (b.size() % 4) b.push_back(0);
  b.resize(b.size() + 4);
  Put32(b, kLength, uint32_t(b.size()));
  Put32(b, kReserved, kSignature);
  Put32(b, kRecordNumber, r.number);
  Put32(b, kTimeGenerated, r.time);
  Put32(b, kTimeWritten, r.time);
  Put16(b, kEventType, r.type);
  Put16(b, kNumStrings, uint16_t(r.strings.size()));
  Put32(b, kStringOffset, uint32_t(strings));
  Put32(b, kDataOffset, uint32_t(b.size() - 4));
  Put32(b, b.size() - 4, uint32_t(b.size()));
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Seen {
  uint32_t number;
  uint16_t type;
  std::string source, text;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Walk(const Bytes& b, size_t stopAfter = 1000) {
  std::vector<Seen> out;
  WalkEventRecords(b.data(), b.size(), [&](const EventRecordView& v) {
    out.push_back({v.recordNumber, v.eventType, std::string(v.source), std::string(v.firstString)});
    return out.size() < stopAfter;
  });
  return out;
}

TEST(WalkEventRecords, SeveralRecordsOfOneRead) {
  Bytes b = Join({Record({7, 2, "TarvexSMS", {"Queue is growing", "second"}}),
                  Record({8, 4, "Other", {}}),
                  Record({9, 1, "tarvexsms", {"Port in use"}})});
  EXPECT_EQ(Walk(b), (std::vector<Seen>{{7, 2, "TarvexSMS", "Queue is growing"},
                                        {8, 4, "Other", ""},
                                        {9, 1, "tarvexsms", "Port in use"}}));
  EXPECT_EQ(Walk(b, 2).size(), 2u);  // the visitor can stop the walk
}

TEST(WalkEventRecords, DamagedRecordsEndTheWalk) {
  Bytes good = Record({1, 4, "TarvexSMS", {"ok"}});
  struct Case {
    const char* name;
    Bytes bytes;
    size_t seen;
  } cases[] = {
      {"empty", {}, 0},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 40), 0},
      {"cut record after a whole one", Join({good, Bytes(good.begin(), good.end() - 8)}), 1},
      {"length too small", [&] { Bytes b = Join({good, good}); Put32(b, good.size() + kLength, 12); return b; }(), 1},
      {"length beyond the buffer", [&] { Bytes b = good; Put32(b, kLength, 1u << 30); return b; }(), 0},
      {"no signature", [&] { Bytes b = Join({good, good}); Put32(b, good.size() + kReserved, 0); return b; }(), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes).size(), c.seen) << c.name;
}

TEST(WalkEventRecords, TextsStayInsideTheirRecord) {
  // a string offset outside the record and an unterminated source
  Bytes b = Record({3, 1, "TarvexSMS", {"text"}});
  Put32(b, kStringOffset, 100000);
  EXPECT_EQ(Walk(b), (std::vector<Seen>{{3, 1, "TarvexSMS", ""}}));
  Bytes c(kHeaderSize + 8, 'S');
  Put32(c, kLength, uint32_t(c.size()));
  Put32(c, kReserved, kSignature);
  Put16(c, kNumStrings, 1);
  Put32(c, kStringOffset, uint32_t(c.size() - 2));
  Bytes then = Join({c, Record({4, 2, "TarvexSMS", {"next"}})});
  std::vector<Seen> seen = Walk(then);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].source, "SSSSSSSS");
  EXPECT_EQ(seen[0].text, "SS");
  EXPECT_EQ(seen[1].text, "next");
}

TEST(EventLine, PrefixesAndLimit) {
  struct Case {
    uint16_t type;
    const char* prefix;
  } cases[] = {{1, "Error: "}, {2, "Warning: "}, {4, "Info: "}, {0, "Info: "}, {8, "Info: "}, {16, "Info: "}};
  for (const Case& c : cases) EXPECT_EQ(EventTypePrefix(c.type), std::string(c.prefix)) << c.type;
  std::string time = EventTimeText(2025, 1, 5, 9, 3, 7);
  EXPECT_EQ(time, "2025-01-05 09:03:07 - ");
  EXPECT_EQ(EventLine(time, 2, "Queue is growing"), "2025-01-05 09:03:07 - Warning: Queue is growing");
  EXPECT_EQ(EventLine("", 16, "audit"), "Info: audit");
  std::string longText(5000, 'x');
  std::string line = EventLine(time, 1, longText);
  EXPECT_EQ(line.size(), kEventLineMax);
  EXPECT_EQ(line.substr(0, 29), "2025-01-05 09:03:07 - Error: ");
}

TEST(IsGatewayEventSource, IgnoresCaseOnly) {
  EXPECT_TRUE(IsGatewayEventSource("TarvexSMS"));
  EXPECT_TRUE(IsGatewayEventSource("tarvexsms"));
  EXPECT_TRUE(IsGatewayEventSource("TARVEXSMS"));
  EXPECT_FALSE(IsGatewayEventSource("TarvexSMS2"));
  EXPECT_FALSE(IsGatewayEventSource("Tarvex"));
  EXPECT_FALSE(IsGatewayEventSource(""));
}
}  // namespace
