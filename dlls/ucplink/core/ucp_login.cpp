#include "dlls/ucplink/core/ucp_login.h"

#include "dlls/ucplink/core/ucp_errors.h"
#include "net/stx_etx.h"

namespace tarvex::ucp {
namespace {
bool TwoDigits(const std::string& s) { return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9'; }
}  // namespace

Verdict Judge(std::string_view body, int trn, Message* parsed) {
  Verdict v;
  ParseError e = ParseError::None;
  std::optional<Message> m = ParseBody(body, &e);
  if (!m) {
    v.result = e == ParseError::Checksum ? kErrChecksum : e == ParseError::Length ? kErrLength : kErrSyntax;
    return v;
  }
  if (parsed) *parsed = *m;
  if (m->type == 'O') {
    // the session is not open yet: the SMSC's own operations are not allowed
    Message nack;
    nack.trn = m->trn;
    nack.type = 'R';
    nack.ot = m->ot;
    nack.fields = {"N", "04", ""};
    v.kind = Verdict::Skip;
    v.reply = EncodeFrame(nack);
    return v;
  }
  if (m->trn != trn) {
    v.result = kErrReference;
    return v;
  }
  if (m->ot != kSessionManagement) {
    v.result = kErrUnexpected;
    return v;
  }
  if (!m->fields.empty() && m->fields[0] == "A") {
    v.result = 0;
    return v;
  }
  if (m->fields.size() >= 2 && m->fields[0] == "N" && TwoDigits(m->fields[1]) && m->fields[1] != "00") {
    v.result = (m->fields[1][0] - '0') * 10 + (m->fields[1][1] - '0');
    return v;
  }
  v.result = kErrMalformed;
  return v;
}

int Login(net::Transport& t, int trn, std::string_view user, std::string_view password, const Limits& limits,
          const MessageObserver& observe) {
  if (!UsableField(user)) return kErrBadArgument;
  Message login = LoginMessage(trn, user, password);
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
    Verdict v = Judge(body, trn, &got);
    if (observe && v.result != kErrSyntax && v.result != kErrLength && v.result != kErrChecksum) observe(false, got);
    if (v.kind == Verdict::Done) return v.result;
    if (++skipped > limits.maxSkipped) return kErrTooManyFrames;
    if (!t.Send(reinterpret_cast<const uint8_t*>(v.reply.data()), v.reply.size())) return kErrSend;
  }
}
}  // namespace tarvex::ucp
