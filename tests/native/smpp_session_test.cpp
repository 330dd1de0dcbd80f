// The request/answer exchange against a scripted SMSC: what it sends is
// queued bytes, handed out in small pieces; after them it either closes or
// falls silent.
#include "dlls/smpplink/core/smpp_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dlls/smpplink/core/smpp_errors.h"

namespace {
using namespace tarvex::smpp;

class ScriptedPeer : public Transport {
 public:
  std::vector<uint8_t> incoming;
  size_t chunk = 3;           // bytes per Receive, to exercise partial reads
  bool closeAtEnd = true;     // else silence until the caller's timeout
  bool sendFails = false;
  int receiveError = 0;       // returned once the script is used up, when set
  std::vector<std::vector<uint8_t>> sent;
  uint64_t now = 0;
  uint32_t longestWait = 0;

  void Queue(const std::vector<uint8_t>& pdu) { incoming.insert(incoming.end(), pdu.begin(), pdu.end()); }
  bool Send(const uint8_t* data, size_t n) override {
    if (sendFails) return false;
    sent.emplace_back(data, data + n);
    return true;
  }
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override {
    longestWait = std::max(longestWait, timeoutMs);
    now += 1;
    if (pos_ < incoming.size()) {
      size_t k = std::min({n, chunk, incoming.size() - pos_});
      std::copy_n(incoming.begin() + ptrdiff_t(pos_), k, data);
      pos_ += k;
      return int(k);
    }
    if (receiveError) return receiveError;
    if (closeAtEnd) return 0;
    now += timeoutMs;
    return kTimeout;
  }
  uint64_t NowMs() override { return now; }

 private:
  size_t pos_ = 0;
};

std::vector<uint8_t> BindReq(uint32_t seq) {
  return *EncodeBind(BindFields{kBindTransmitter, "u", "p", "", kVersion34, 0, 0, ""}, seq);
}
std::vector<uint8_t> BindResp(uint32_t status, uint32_t seq) {
  return Encode(Pdu{kBindTransmitter | kResponseBit, status, seq, {'S', 'M', 'S', 'C', 0}});
}

int BindExchange(ScriptedPeer& p, uint32_t seq = 5, Limits limits = {}) {
  return Exchange(p, BindReq(seq), kBindTransmitter | kResponseBit, seq, limits);
}

TEST(SmppExchange, AnswerStatusIsTheResult) {
  for (uint32_t status : {0u, 0x0Eu, 0x0Fu, 0x05u, 0x0Du, 0x401u}) {
    ScriptedPeer p;
    p.Queue(BindResp(status, 5));
    EXPECT_EQ(BindExchange(p), int(status)) << status;
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent[0], BindReq(5));
  }
}

TEST(SmppExchange, FaultsGiveErrorCodes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> script;
    bool closeAtEnd;
    int want;
  } cases[] = {
      {"silence", {}, false, kErrTimeout},
      {"close before anything", {}, true, kErrClosed},
      {"close inside the header", {0, 0, 0, 21, 0x80, 0}, true, kErrClosed},
      {"close inside the body", {0, 0, 0, 21, 0x80, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5, 'S'}, true, kErrClosed},
      {"length below the header", {0, 0, 0, 15, 0x80, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5}, true, kErrMalformed},
      {"length zero", std::vector<uint8_t>(16, 0), true, kErrMalformed},
      {"oversized length", {0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 5}, true, kErrOversized},
      {"text junk", {'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '4', '0', '0', ' ', 'B', 'a', 'd', '\r', '\n'}, true,
       kErrOversized},
      {"wrong sequence", BindResp(0, 6), true, kErrSequence},
      {"answer to another command", Encode(Pdu{kSubmitSm | kResponseBit, 0, 5, {0}}), true, kErrUnexpected},
      {"generic_nack with status", EncodeEmpty(kGenericNack, 0x03, 5), true, 0x03},
      {"generic_nack without status", EncodeEmpty(kGenericNack, 0, 5), true, kErrMalformed},
      {"status beyond SMPP", BindResp(0x10001, 5), true, kErrMalformed},
      {"silence after a partial header", {0, 0, 0}, false, kErrTimeout},
  };
  for (const Case& c : cases) {
    ScriptedPeer p;
    p.incoming = c.script;
    p.closeAtEnd = c.closeAtEnd;
    EXPECT_EQ(BindExchange(p), c.want) << c.what;
  }
}

TEST(SmppExchange, TheWholeWaitIsBoundedNotEachRead) {
  ScriptedPeer p;
  p.closeAtEnd = false;
  p.chunk = 1;
  // an enquire_link trickling in byte by byte, then silence
  p.Queue(EncodeEmpty(kEnquireLink, 0, 77));
  Limits limits;
  limits.waitMs = 1000;
  EXPECT_EQ(BindExchange(p, 5, limits), kErrTimeout);
  EXPECT_LE(p.now, 1000u + 20u);
  EXPECT_LE(p.longestWait, 1000u);
}

TEST(SmppExchange, SendAndReceiveFailures) {
  ScriptedPeer p;
  p.sendFails = true;
  p.Queue(BindResp(0, 5));
  EXPECT_EQ(BindExchange(p), kErrSend);
  ScriptedPeer q;
  q.receiveError = Transport::kError;
  EXPECT_EQ(BindExchange(q), kErrReceive);
  ScriptedPeer r;
  r.receiveError = Transport::kTlsError;
  EXPECT_EQ(BindExchange(r), kErrTls);
}

TEST(SmppExchange, SmscRequestsAreAnsweredThenTheAnswerCounts) {
  ScriptedPeer p;
  p.Queue(EncodeEmpty(kEnquireLink, 0, 100));
  p.Queue(Encode(Pdu{kDeliverSm, 0, 101, std::vector<uint8_t>(30, 0)}));
  p.Queue(EncodeEmpty(kQuerySm, 0, 102));
  p.Queue(BindResp(0, 5));
  Pdu answer;
  EXPECT_EQ(Exchange(p, BindReq(5), kBindTransmitter | kResponseBit, 5, Limits{}, {}, &answer), 0);
  EXPECT_EQ(DecodeBindResp(answer), std::string("SMSC"));
  ASSERT_EQ(p.sent.size(), 4u);
  EXPECT_EQ(p.sent[1], EncodeEmpty(kEnquireLink | kResponseBit, 0, 100));
  EXPECT_EQ(p.sent[2], EncodeMessageResp(kDeliverSm | kResponseBit, kStatusTemporaryAppError, 101));
  EXPECT_EQ(p.sent[3], EncodeEmpty(kGenericNack, kStatusInvalidCommandId, 102));
}

TEST(SmppExchange, SkippedRequestsAreBounded) {
  ScriptedPeer p;
  for (uint32_t i = 0; i < 40; ++i) p.Queue(EncodeEmpty(kEnquireLink, 0, 200 + i));
  p.Queue(BindResp(0, 5));
  Limits limits;
  limits.maxSkipped = 16;
  EXPECT_EQ(BindExchange(p, 5, limits), kErrTooManyPdus);
  EXPECT_EQ(p.sent.size(), 1u + 16u);
  // exactly the bound is still fine
  ScriptedPeer q;
  for (uint32_t i = 0; i < 16; ++i) q.Queue(EncodeEmpty(kEnquireLink, 0, 200 + i));
  q.Queue(BindResp(0, 5));
  EXPECT_EQ(BindExchange(q, 5, limits), 0);
}

TEST(SmppExchange, UnbindFromTheSmscIsAnsweredAndEndsTheWait) {
  ScriptedPeer p;
  p.Queue(EncodeEmpty(kUnbind, 0, 9));
  p.Queue(BindResp(0, 5));
  EXPECT_EQ(BindExchange(p), kErrPeerUnbound);
  ASSERT_EQ(p.sent.size(), 2u);
  EXPECT_EQ(p.sent[1], EncodeEmpty(kUnbind | kResponseBit, 0, 9));
}

TEST(SmppExchange, ObserverSeesWholePdusBothWays) {
  ScriptedPeer p;
  p.Queue(EncodeEmpty(kEnquireLink, 0, 100));
  p.Queue(BindResp(0, 5));
  std::vector<std::pair<bool, std::vector<uint8_t>>> seen;
  auto observe = [&](bool sent, const std::vector<uint8_t>& pdu) { seen.emplace_back(sent, pdu); };
  EXPECT_EQ(Exchange(p, BindReq(5), kBindTransmitter | kResponseBit, 5, Limits{}, observe), 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(true, BindReq(5)));
  EXPECT_EQ(seen[1], std::make_pair(false, EncodeEmpty(kEnquireLink, 0, 100)));
  EXPECT_EQ(seen[2], std::make_pair(true, EncodeEmpty(kEnquireLink | kResponseBit, 0, 100)));
  EXPECT_EQ(seen[3], std::make_pair(false, BindResp(0, 5)));
}
}  // namespace
