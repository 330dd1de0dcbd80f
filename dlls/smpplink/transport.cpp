#include "dlls/smpplink/transport.h"

#include <mutex>

#include "contracts/loader.h"
#include "contracts/tlslink.h"
#include "net/socket_wait.h"

namespace tarvex::smpp {
namespace {
class SocketTransport : public Transport {
 public:
  explicit SocketTransport(SOCKET s) : s_(s) {}
  bool Send(const uint8_t* data, size_t n, uint32_t timeoutMs) override {
    // a peer that never reads, or reads a byte at a time, must not hold us
    const uint64_t deadline = NowMs() + timeoutMs;
    size_t done = 0;
    while (done < n) {
      uint64_t now = NowMs();
      if (now >= deadline || WaitForSocket(s_, SocketReady::Write, uint32_t(deadline - now)) != 1) return false;
      int r = send(s_, reinterpret_cast<const char*>(data + done), int(n - done), 0);
      if (r <= 0) return false;
      done += size_t(r);
    }
    return true;
  }
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override {
    int w = WaitForSocket(s_, SocketReady::Read, timeoutMs);
    if (w == 0) return kTimeout;
    if (w < 0) return kError;
    int r = recv(s_, reinterpret_cast<char*>(data), int(n), 0);
    return r >= 0 ? r : kError;
  }
  uint64_t NowMs() override { return GetTickCount64(); }

 private:
  SOCKET s_;
};

struct TlsCalls {
  decltype(&::sslSendWithin) send = nullptr;
  decltype(&::sslRecvWithin) recv = nullptr;
  decltype(&::sslDataPending) pending = nullptr;
};

// Bound once; the program has the library loaded already when it hands us a
// session, so this only takes another reference that lives with the process.
// The bounded calls are needed: plain sslRecv waits by the library's own
// clock, which knows nothing of this call's deadline.
const TlsCalls* Tls() {
  static TlsCalls calls;
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    ok = BindEntryPoints("TLSLINK.DLL", {Required("sslSendWithin", calls.send), Required("sslRecvWithin", calls.recv),
                                         Required("sslDataPending", calls.pending)}) != nullptr;
  });
  return ok ? &calls : nullptr;
}

class TlsTransport : public Transport {
 public:
  TlsTransport(SOCKET s, void* session, const TlsCalls* tls) : s_(s), session_(session), tls_(tls) {}
  bool Send(const uint8_t* data, size_t n, uint32_t timeoutMs) override {
    const uint64_t deadline = NowMs() + timeoutMs;
    size_t done = 0;
    while (done < n) {
      uint64_t now = NowMs();
      if (now >= deadline) return false;
      int r = tls_->send(session_, reinterpret_cast<const char*>(data + done), int(n - done), unsigned(deadline - now));
      if (r <= 0) return false;
      done += size_t(r);
    }
    return true;
  }
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override {
    if (!tls_->pending(session_)) {
      int w = WaitForSocket(s_, SocketReady::Read, timeoutMs);
      if (w == 0) return kTimeout;
      if (w < 0) return kError;
    }
    // a record may arrive in pieces: the library waits for all of it, but no
    // longer than what is left of this call's time
    int r = tls_->recv(session_, reinterpret_cast<char*>(data), int(n), timeoutMs ? timeoutMs : 1);
    if (r < 0) return kTlsError;
    return r;
  }
  uint64_t NowMs() override { return GetTickCount64(); }

 private:
  SOCKET s_;
  void* session_;
  const TlsCalls* tls_;
};
}  // namespace

std::unique_ptr<Transport> MakeTransport(SOCKET s, void* tlsSession) {
  if (!tlsSession) return std::make_unique<SocketTransport>(s);
  const TlsCalls* tls = Tls();
  if (!tls) return nullptr;
  return std::make_unique<TlsTransport>(s, tlsSession, tls);
}
}  // namespace tarvex::smpp
