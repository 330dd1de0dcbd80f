#include "dlls/smpplink/core/smpp_session.h"

#include <algorithm>

#include "dlls/smpplink/core/smpp_errors.h"

namespace tarvex::smpp {
namespace {
// Fills n bytes before the deadline: 0 or an error code. A close after part
// of a PDU is still a close.
int ReadExact(Transport& t, uint64_t deadline, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    uint64_t now = t.NowMs();
    if (now >= deadline) return kErrTimeout;
    uint64_t left = deadline - now;
    int r = t.Receive(out + got, n - got, uint32_t(left > 0xFFFFFFFFu ? 0xFFFFFFFFu : left));
    if (r == 0) return kErrClosed;
    if (r == Transport::kTimeout) return kErrTimeout;
    if (r == Transport::kTlsError) return kErrTls;
    if (r < 0) return kErrReceive;
    if (size_t(r) > n - got) return kErrReceive;  // a transport that overran the buffer
    got += size_t(r);
  }
  return 0;
}

uint32_t Left(Transport& t, uint64_t deadline) {
  uint64_t now = t.NowMs();
  if (now >= deadline) return 0;
  return uint32_t(std::min<uint64_t>(deadline - now, 0xFFFFFFFFu));
}

bool SendPdu(Transport& t, uint64_t deadline, const std::vector<uint8_t>& pdu, const PduObserver& observe) {
  if (observe) observe(true, pdu);
  uint32_t left = Left(t, deadline);
  return left > 0 && t.Send(pdu.data(), pdu.size(), left);
}

// The answer the client gives to a request of the SMSC's own.
std::vector<uint8_t> AnswerTo(const Pdu& request) {
  switch (request.id) {
    case kEnquireLink: return EncodeEmpty(kEnquireLink | kResponseBit, kStatusOk, request.sequence);
    case kUnbind: return EncodeEmpty(kUnbind | kResponseBit, kStatusOk, request.sequence);
    // a test session does not take messages: ask the SMSC to try again later
    case kDeliverSm:
    case kDataSm: return EncodeMessageResp(request.id | kResponseBit, kStatusTemporaryAppError, request.sequence);
    default: return EncodeEmpty(kGenericNack, kStatusInvalidCommandId, request.sequence);
  }
}
}  // namespace

int ReadPdu(Transport& t, uint64_t deadline, Pdu& out, std::vector<uint8_t>* raw) {
  uint8_t head[kHeaderSize];
  if (int e = ReadExact(t, deadline, head, sizeof head)) return e;
  Header h = ReadHeader(head);
  switch (CheckLength(h.length)) {
    case LengthCheck::TooShort: return kErrMalformed;
    case LengthCheck::TooLong: return kErrOversized;
    case LengthCheck::Ok: break;
  }
  out.id = h.id;
  out.status = h.status;
  out.sequence = h.sequence;
  out.body.assign(h.length - kHeaderSize, 0);
  if (!out.body.empty())
    if (int e = ReadExact(t, deadline, out.body.data(), out.body.size())) return e;
  if (raw) {
    raw->assign(head, head + kHeaderSize);
    raw->insert(raw->end(), out.body.begin(), out.body.end());
  }
  return 0;
}

int Exchange(Transport& t, const std::vector<uint8_t>& request, uint32_t responseId, uint32_t sequence,
             const Limits& limits, const PduObserver& observe, Pdu* answer) {
  // one deadline for the request and its answer: a peer that takes or gives
  // its bytes slowly cannot stretch the call
  const uint64_t deadline = t.NowMs() + limits.waitMs;
  if (!SendPdu(t, deadline, request, observe)) return kErrSend;
  int skipped = 0;
  std::vector<uint8_t> raw;
  for (;;) {
    Pdu pdu;
    if (int e = ReadPdu(t, deadline, pdu, observe ? &raw : nullptr)) return e;
    if (observe) observe(false, raw);
    if (pdu.id & kResponseBit) {
      // only one request is ever outstanding, so any other number is wrong
      if (pdu.sequence != sequence) return kErrSequence;
      if (answer) *answer = pdu;
      // a status above the SMPP range would collide with our own codes
      if (pdu.status >= 0x10000) return kErrMalformed;
      if (pdu.id == kGenericNack) return pdu.status != 0 ? int(pdu.status) : kErrMalformed;
      if (pdu.id != responseId) return kErrUnexpected;
      return int(pdu.status);
    }
    if (++skipped > limits.maxSkipped) return kErrTooManyPdus;
    if (!SendPdu(t, deadline, AnswerTo(pdu), observe)) return kErrSend;
    if (pdu.id == kUnbind) return kErrPeerUnbound;
  }
}
}  // namespace tarvex::smpp
