// SMPPLINK.DLL: an SMPP v3.3/v3.4 client speaking on a socket its caller
// owns, for the connection tests of the configuration program.
//
// Every wait for the SMSC is bounded: an answer must come within 30 seconds
// (SMPPSetWaitLimit changes that), while waiting at most 16 requests of the
// SMSC's own are answered (enquire_link with enquire_link_resp); junk, a
// command_length outside 16..65536, a wrong sequence number or an early close
// end the call with an error code that SMPPErrorText explains.
#include "contracts/smpplink.h"

#include <atomic>
#include <string>

#include "base/text.h"
#include "contracts/userstore.h"
#include "dlls/smpplink/core/bind_settings.h"
#include "dlls/smpplink/core/smpp_errors.h"
#include "dlls/smpplink/core/smpp_pdu.h"
#include "dlls/smpplink/core/smpp_session.h"
#include "dlls/smpplink/debug_log.h"
#include "dlls/smpplink/transport.h"
#include "net/tcp_connect.h"

using namespace tarvex::smpp;

namespace {
constexpr uint32_t kDefaultWaitMs = 30000;
std::atomic<uint32_t> g_waitMs{kDefaultWaitMs};
std::atomic<uint32_t> g_sequence{0};

// 1..0x7FFFFFFF; only one request is outstanding per call, so a shared
// counter keeps numbers unique within every session.
uint32_t NextSequence() {
  uint32_t s = (g_sequence.fetch_add(1) % 0x7FFFFFFFu) + 1;
  return s;
}

bool ValidVersion(int version) { return version == SMPP_VERSION_33 || version == SMPP_VERSION_34; }

std::string Setting(const char* key) {
  char buf[256] = {};
  SMSIniGetProfileString("SMPP", key, "", buf, sizeof buf);
  return buf;
}

int Finish(SOCKET s, const char* what, int result) {
  if (DebugLogOn())
    DebugLine(s, tarvex::StrFormat("%s result 0x%08X %s", what, unsigned(result), ErrorText(result).c_str()));
  return result;
}

int Run(SOCKET s, void* tls, const char* what, const std::vector<uint8_t>& request, uint32_t responseId,
        uint32_t sequence, Pdu* answer = nullptr) {
  Limits limits;
  limits.waitMs = g_waitMs;
  // an unconnected socket has nobody to talk to (and select on it for
  // writing would wait out the whole bound)
  sockaddr_in peer = {};
  int len = sizeof peer;
  if (getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return Finish(s, what, kErrSend);
  std::unique_ptr<Transport> t = MakeTransport(s, tls, limits.waitMs);
  if (!t) return Finish(s, what, kErrTls);
  PduObserver observe;
  if (DebugLogOn()) observe = [s](bool sent, const std::vector<uint8_t>& pdu) { DebugPdu(s, sent, pdu); };
  return Finish(s, what, Exchange(*t, request, responseId, sequence, limits, observe, answer));
}
}  // namespace

SMPPLINK_API void SMPPSetDebugMode(int on) { SetDebugLog(on != 0); }

SMPPLINK_API void SMPPSetWaitLimit(unsigned ms) { g_waitMs = ms ? ms : kDefaultWaitMs; }

SMPPLINK_API int SMPPConnect(UINT_PTR sock, int reserved, const char* host, unsigned port) {
  if (sock == (UINT_PTR)INVALID_SOCKET || !host || port == 0 || port > 65535) return kErrBadArgument;
  bool ok = tarvex::TcpConnect((SOCKET)sock, host, port);
  if (DebugLogOn()) DebugLine((SOCKET)sock, tarvex::StrFormat("connect %s:%u %s", host, port, ok ? "ok" : "failed"));
  return ok ? 0 : kErrConnect;
}

SMPPLINK_API int SMPPBind(UINT_PTR sock, void* tlsSession, int reserved, int version, int bindType,
                          const char* user, const char* password, const char* systemType) {
  SOCKET s = (SOCKET)sock;
  if (s == INVALID_SOCKET || !ValidVersion(version) ||
      (bindType != SMPP_BIND_RECEIVER && bindType != SMPP_BIND_TRANSMITTER && bindType != SMPP_BIND_TRANSCEIVER))
    return Finish(s, "bind", kErrBadArgument);
  std::optional<uint8_t> ton = ParseTonNpi(Setting("BindTON"));
  std::optional<uint8_t> npi = ParseTonNpi(Setting("BindNPI"));
  if (!ton || !npi) return Finish(s, "bind", kErrBadArgument);
  BindFields f;
  f.command = uint32_t(bindType);
  f.systemId = user ? user : "";
  f.password = password ? password : "";
  f.systemType = systemType ? systemType : "";
  f.version = uint8_t(version);
  f.ton = *ton;
  f.npi = *npi;
  f.addressRange = Setting("AddressRange");
  uint32_t seq = NextSequence();
  std::optional<std::vector<uint8_t>> pdu = EncodeBind(f, seq);
  if (!pdu) return Finish(s, "bind", kErrFieldTooLong);
  Pdu answer;
  int r = Run(s, tlsSession, "bind", *pdu, f.command | kResponseBit, seq, &answer);
  // a bind_resp that says "bound" must still be a well-formed one
  if (r == 0 && !DecodeBindResp(answer)) return Finish(s, "bind", kErrMalformed);
  return r;
}

SMPPLINK_API int SMPPUnbind(UINT_PTR sock, void* tlsSession, int reserved, int version) {
  SOCKET s = (SOCKET)sock;
  if (s == INVALID_SOCKET || !ValidVersion(version)) return Finish(s, "unbind", kErrBadArgument);
  uint32_t seq = NextSequence();
  return Run(s, tlsSession, "unbind", EncodeEmpty(kUnbind, 0, seq), kUnbind | kResponseBit, seq);
}

SMPPLINK_API int SMPPSubmitMessage(UINT_PTR sock, void* tlsSession, int reserved, int version,
                                   const char* sourceAddress, const char* destinationAddress, const char* text) {
  SOCKET s = (SOCKET)sock;
  if (s == INVALID_SOCKET || !ValidVersion(version) || !destinationAddress || !*destinationAddress)
    return Finish(s, "submit", kErrBadArgument);
  Address from = ClassifyAddress(sourceAddress ? sourceAddress : "");
  Address to = ClassifyAddress(destinationAddress);
  SubmitFields f;
  f.sourceTon = from.ton;
  f.sourceNpi = from.npi;
  f.source = from.digits;
  f.destTon = to.ton;
  f.destNpi = to.npi;
  f.destination = to.digits;
  f.text = text ? text : "";
  uint32_t seq = NextSequence();
  std::optional<std::vector<uint8_t>> pdu = EncodeSubmit(f, seq);
  if (!pdu) return Finish(s, "submit", kErrFieldTooLong);
  Pdu answer;
  int r = Run(s, tlsSession, "submit", *pdu, kSubmitSm | kResponseBit, seq, &answer);
  if (r == 0 && !DecodeSubmitResp(answer)) return Finish(s, "submit", kErrMalformed);
  return r;
}

SMPPLINK_API const char* SMPPErrorText(int code) {
  // texts live as long as the thread's next call, like the program expects
  // of a text it formats into a message at once
  thread_local std::string text;
  text = ErrorText(code);
  return text.c_str();
}
