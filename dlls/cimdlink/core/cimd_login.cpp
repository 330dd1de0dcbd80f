#include "dlls/cimdlink/core/cimd_login.h"

#include "dlls/cimdlink/core/cimd_errors.h"
#include "net/stx_etx.h"

namespace tarvex::cimd {
namespace {
// The error code of an answer: 0 when it carries none, -1 when unusable.
int ErrorCodeOf(const Message& m) {
  const std::string* v = m.Find(kErrorCode);
  if (!v) return 0;
  if (v->empty() || v->size() > 3) return -1;
  int code = 0;
  for (char c : *v) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}
}  // namespace

Verdict Judge(std::string_view body, int packet, Message* parsed) {
  Verdict v;
  ParseError e = ParseError::None;
  std::optional<Message> m = ParseBody(body, &e);
  if (!m) {
    v.result = e == ParseError::Checksum ? kErrChecksum : kErrSyntax;
    return v;
  }
  if (parsed) *parsed = *m;
  bool answer = m->op == kLoginResponse || m->op == kGeneralErrorResponse || m->op == kNack;
  if (!answer) {
    // an operation of the SMSC's own, or an answer to something we never sent
    v.kind = Verdict::Skip;
    return v;
  }
  if (m->packet != packet) {
    v.result = kErrPacket;
    return v;
  }
  if (m->op == kNack) {
    v.result = kErrNack;
    return v;
  }
  int code = ErrorCodeOf(*m);
  if (code < 0) {
    v.result = kErrMalformed;
    return v;
  }
  if (m->op == kGeneralErrorResponse) {
    v.result = code > 0 ? code : kErrMalformed;
    return v;
  }
  v.result = code;
  return v;
}

int Login(net::Transport& t, int packet, std::string_view user, std::string_view password, const Limits& limits,
          const MessageObserver& observe) {
  if (!UsableValue(user) || !UsableValue(password)) return kErrBadArgument;
  if (user.size() > kLoginFieldMax || password.size() > kLoginFieldMax) return kErrFieldTooLong;
  Message login = LoginMessage(packet, user, password);
  std::string frame = EncodeFrame(login);
  if (observe) observe(true, login);
  if (!t.Send(reinterpret_cast<const uint8_t*>(frame.data()), frame.size())) return kErrSend;
  const uint64_t deadline = t.NowMs() + limits.waitMs;
  net::FrameReader reader(t);
  int skipped = 0;
  for (;;) {
    std::string body;
    switch (reader.Next(deadline, &body)) {
      case net::ReadStatus::Frame: break;
      case net::ReadStatus::Timeout: return kErrTimeout;
      case net::ReadStatus::Closed: return kErrClosed;
      case net::ReadStatus::Error: return kErrReceive;
      case net::ReadStatus::Oversized: return kErrOversized;
      case net::ReadStatus::Garbage: return kErrGarbage;
    }
    Message got;
    Verdict v = Judge(body, packet, &got);
    if (observe && v.result != kErrSyntax && v.result != kErrChecksum) observe(false, got);
    if (v.kind == Verdict::Done) return v.result;
    if (++skipped > limits.maxSkipped) return kErrTooManyFrames;
  }
}
}  // namespace tarvex::cimd
